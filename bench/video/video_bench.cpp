// Speed of the pixel loops against a plain copy of one surface. Names carry the
// operation and the pixel format; "scalar" marks the reference loops and
// "sse2" the baseline loops, both on plain arrays; the rest run what the
// program runs on this processor.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "clips/clip_player.h"
#include "perform/key_slot.h"
#include "perform/keymap.h"
#include "pixels/frame_geometry.h"
#include "pixels/pixel_kernels.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "platform/surface.h"
#include "support/memory_clips.h"
#include "video/blender.h"
#include "video/effect_rack.h"
#include "video/mixer.h"

using platform::GREEN_MASK_555;
using platform::GREEN_MASK_565;
using platform::PixelFormat;
using platform::Surface;

namespace {

constexpr size_t SURFACE_BYTES = FRAME_PIXELS * 2;
// A 24-bit source picture: 320 pixels of 3 bytes make rows of 960 bytes, already a multiple of
// four and so without padding, and 240 rows make 230400 bytes.
constexpr size_t SOURCE_BYTES = 960 * 240;

// A linear congruential generator modulo 2^32, so a seed gives the same pixels on every run. The
// upper 16 bits are taken because the low bits of such a generator repeat after short periods.
std::vector<uint16_t> noise(uint32_t seed) {
  std::vector<uint16_t> p(FRAME_PIXELS);
  for (auto& v : p) {
    seed = seed * 1664525u + 1013904223u;
    v = static_cast<uint16_t>(seed >> 16);
  }
  return p;
}

std::vector<uint8_t> noiseBytes(size_t n, uint32_t seed) {
  std::vector<uint8_t> p(n);
  for (auto& v : p) {
    seed = seed * 1664525u + 1013904223u;
    v = static_cast<uint8_t>(seed >> 24);
  }
  return p;
}

// The pixels go in as one block, which fits only a surface whose rows follow each other without
// padding. The surface is unlocked before it is handed out, so the operations timed can take their
// own locks.
std::unique_ptr<Surface> noiseSurface(uint32_t mask, uint32_t seed) {
  auto s = std::make_unique<Surface>(FRAME_WIDTH, FRAME_HEIGHT, mask);
  const auto p = noise(seed);
  platform::SurfaceLock lock;
  s->lock(lock);
  std::memcpy(lock.pixels, p.data(), SURFACE_BYTES);
  s->unlock();
  return s;
}

uint32_t maskOf(PixelFormat f) { return f == PixelFormat::RGB555 ? GREEN_MASK_555 : GREEN_MASK_565; }
const char* suffix(PixelFormat f) { return f == PixelFormat::RGB555 ? "555" : "565"; }

// Call it after the timed loop, when the iteration count is final. One surface is counted per
// iteration however many are read or written, so each rate compares directly with memcpy's: a
// mixed frame also counts as one surface, though it converts three layers.
void bytesPerSurface(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(SURFACE_BYTES));
}

void memcpyBaseline(benchmark::State& state) {
  std::vector<uint8_t> a(SURFACE_BYTES, 1), b(SURFACE_BYTES, 2);
  for (auto _ : state) {
    std::memcpy(a.data(), b.data(), SURFACE_BYTES);
    // Without this and the clobber below, the compiler could see that nobody reads the copy and
    // drop it.
    benchmark::DoNotOptimize(a.data());
    benchmark::ClobberMemory();
  }
  bytesPerSurface(state);
}

// Picks the operation for both blenderOp and tableOp, so the two time the same set. The switch
// sits inside their timed loops, at the cost of one branch for a whole surface.
enum class BlendOp { SelfKey, Difference, CrossFade, BlueKey, Copy };

// The Blender on whole surfaces (locks included).
void blenderOp(benchmark::State& state, BlendOp op, PixelFormat format) {
  Blender blender;  // the cross-fade at the default level
  // Different seeds keep the two surfaces from being equal, which would leave a difference with
  // nothing but zeros. They are filled once, so each pass works on what the pass before left.
  auto upper = noiseSurface(maskOf(format), 1), lower = noiseSurface(maskOf(format), 2);
  for (auto _ : state) {
    switch (op) {
      case BlendOp::SelfKey: blender.selfKey(*upper, *lower); break;
      case BlendOp::Difference: blender.difference(*upper, *lower); break;
      case BlendOp::CrossFade: blender.crossFade(*upper, *lower); break;
      case BlendOp::BlueKey: blender.blueKey(*upper, *lower); break;
      case BlendOp::Copy: blender.copy(*upper, *lower); break;
    }
    benchmark::ClobberMemory();
  }
  bytesPerSurface(state);
}

// The loops of one table on plain arrays: the scalar reference, or the SSE2
// baseline that processors without AVX2 run.
void tableOp(benchmark::State& state, const PixelKernels* table, BlendOp op, PixelFormat format) {
  auto upper = noise(1), lower = noise(2);
  const PixelKernels& k = *table;
  for (auto _ : state) {
    switch (op) {
      case BlendOp::SelfKey: k.selfKey(upper.data(), lower.data(), FRAME_PIXELS, format); break;
      case BlendOp::Difference: k.difference(upper.data(), lower.data(), FRAME_PIXELS, format); break;
      // The table takes the cross-fade level as an argument, where blenderOp relies on the level
      // the Blender holds.
      case BlendOp::CrossFade: k.crossFade(upper.data(), lower.data(), FRAME_PIXELS, format, 15); break;
      case BlendOp::BlueKey: k.blueKey(upper.data(), lower.data(), FRAME_PIXELS, format); break;
      case BlendOp::Copy: k.copy(upper.data(), lower.data(), FRAME_PIXELS); break;
    }
    benchmark::DoNotOptimize(upper.data());
    benchmark::ClobberMemory();
  }
  bytesPerSurface(state);
}

// EffectRack is timed with all five; tableEffect handles only the first three.
enum class EffectOp { Negative, MirrorLeftRight, MirrorTopBottom, Quad, Strobe };

void effectOp(benchmark::State& state, EffectOp op, PixelFormat format) {
  // One rack and one surface serve all iterations: each effect is applied again to its own earlier
  // result, and whatever the rack keeps between calls carries over.
  EffectRack rack;
  auto s = noiseSurface(maskOf(format), 3);
  for (auto _ : state) {
    switch (op) {
      case EffectOp::Negative: rack.negative(*s); break;
      case EffectOp::MirrorLeftRight: rack.mirrorLeftRight(*s); break;
      case EffectOp::MirrorTopBottom: rack.mirrorTopBottom(*s); break;
      case EffectOp::Quad: rack.quad(*s); break;
      case EffectOp::Strobe: rack.strobe(*s); break;
    }
    benchmark::ClobberMemory();
  }
  bytesPerSurface(state);
}

// Takes no pixel format, since none of these kernels asks for one. The 565 and 555 benchmarks
// registered with it therefore time the same work under two names.
void tableEffect(benchmark::State& state, const PixelKernels* table, EffectOp op) {
  auto p = noise(3);
  const PixelKernels& k = *table;
  // The mirror kernels address the picture by bytes and pitch, the negative by pixels; both work
  // on the same buffer.
  auto* bytes = reinterpret_cast<uint8_t*>(p.data());
  for (auto _ : state) {
    switch (op) {
      case EffectOp::Negative: k.negative(p.data(), FRAME_PIXELS); break;
      case EffectOp::MirrorLeftRight: k.mirrorLeftRight(bytes, FRAME_WIDTH, FRAME_HEIGHT, FRAME_PITCH); break;
      case EffectOp::MirrorTopBottom: k.mirrorTopBottom(bytes, FRAME_WIDTH, FRAME_HEIGHT, FRAME_PITCH); break;
      // Quad and Strobe would time an empty pass here; registerAll keeps them out.
      default: break;
    }
    benchmark::DoNotOptimize(p.data());
    benchmark::ClobberMemory();
  }
  bytesPerSurface(state);
}

// Clips held in memory, three of them, each with a few frames of noise.
struct ClipScope {
  ClipScope() {
    for (int c = 0; c < 3; ++c) {
      std::vector<std::vector<uint8_t>> frames;
      for (int f = 0; f < 4; ++f)
        frames.push_back(platform::memory::packBitmap(320, 240, 24, noiseBytes(SOURCE_BYTES, 10 + 4 * c + f)));
      clips.addClip("clip" + std::to_string(c), platform::StreamInfo{1, 30, 4}, std::move(frames));
    }
  }
  platform::memory::MemoryClips clips;
  platform::ManualClock clock;
  // Declared last because it holds the addresses of the clips and the clock: it is built after
  // them and removed before them.
  platform::ScopedServices installed{{.clips = &clips, .programClock = &clock}};
};

// The clock is never moved, so each iteration converts the frame for the same moment; opening the
// clip stays outside the timing.
void convertCurrentFrame(benchmark::State& state, PixelFormat format) {
  ClipScope scope;
  ClipPlayer player;
  player.openAndStart("clip0");
  auto s = noiseSurface(maskOf(format), 4);
  for (auto _ : state) {
    player.convertCurrentFrame(*s);
    benchmark::ClobberMemory();
  }
  bytesPerSurface(state);
}

void tableConvert(benchmark::State& state, const PixelKernels* table, PixelFormat format) {
  const auto source = noiseBytes(SOURCE_BYTES, 5);
  std::vector<uint16_t> out(FRAME_PIXELS);
  for (auto _ : state) {
    // The source is read bottom row first, as bitmaps are stored, while the output is filled from
    // the top: y = 0 reads at 239 * 960 = 229440, the last row, and y = 239 reads at 0.
    for (int y = 0; y < FRAME_HEIGHT; ++y)
      table->convertRow(out.data() + y * FRAME_WIDTH, source.data() + (239 - y) * 960, FRAME_WIDTH, format);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  bytesPerSurface(state);
}

// A performance frame: layers over each other, the chosen blend mode and the
// held effects, on the mixer's own surfaces.
struct Performance {
  Performance(PixelFormat format, int32_t mode, std::vector<int32_t> effects) {
    keymap.blendMode = mode;
    // Runs on through both loops, so no effect key lands on a clip's slot: the clips take codes 2,
    // 3 and 4, and three effects take 5, 6 and 7.
    uint8_t code = 2;
    for (int c = 0; c < 3; ++c, ++code) {
      auto slot = std::make_unique<KeySlot>();
      slot->setClip("clip" + std::to_string(c));
      slot->player = std::make_unique<ClipPlayer>();
      slot->player->openAndStart("clip" + std::to_string(c));
      keymap.slots[keymap.currentBank][code] = std::move(slot);
      // The slot alone is not enough: the code also goes into the list of held layers, in the
      // order the clips are added. Effects do the same with their own list below.
      keymap.layerList[keymap.layerCount++] = code;
    }
    for (int32_t value : effects) {
      auto slot = std::make_unique<KeySlot>();
      slot->makeEffectKey(value);
      keymap.slots[keymap.currentBank][code] = std::move(slot);
      // The code moves on only here, after the slot has been stored under it; the list gets the
      // value from before the increment.
      keymap.effectList[keymap.effectCount++] = code++;
    }
    // Every layer surface is made, not just the three in use, so no entry is left null.
    for (uint32_t i = 0; i < MAX_LAYERS; ++i) layers[i] = std::make_unique<Surface>(320, 240, maskOf(format));
    for (auto& t : trails) t = std::make_unique<Surface>(320, 240, maskOf(format));
    mixer.keymap = &keymap;
    mixer.layerSurfaces = &layers;
    mixer.trailSurfaces = &trails;
  }
  Keymap keymap;
  LayerSurfaces layers;
  TrailSurfaces trails;
  Mixer mixer;
};

void mixFrame(benchmark::State& state, PixelFormat format) {
  ClipScope clips;
  Performance performance(format, BLEND_SELF_KEY, {FX_NEGATIVE, FX_HFLIP, FX_TRAIL});
  // The clock stands still: every frame converts all three layers again, while
  // the in-memory decoder's copying of a new frame stays out of the figure.
  for (auto _ : state) {
    performance.mixer.mixFrame();
    benchmark::ClobberMemory();
  }
  bytesPerSurface(state);
}

// The same mix playing on a running beat with every sync option on: each
// layer's loop speed and the division test come on top of the conversions
// and blends, and should cost nothing beside them. The tick time moves on by
// 16 ms a frame, the clips' clock stands.
void mixFrameOnTheBeat(benchmark::State& state, PixelFormat format) {
  ClipScope clips;
  Performance performance(format, BLEND_SELF_KEY, {FX_NEGATIVE, FX_HFLIP, FX_TRAIL});
  performance.mixer.sync = SyncOptions{.strobe = true, .layers = true, .loops = true, .division = 16};
  Keymap& keymap = performance.keymap;
  keymap.beat = BeatState{true, 0, beatPeriodUs(128.0)};
  // Set by hand because the loop fills in previousTickMs from the first frame on.
  keymap.hasPreviousTick = true;
  for (auto _ : state) {
    // The old tick must be saved before the new one is set: a tick of 32 gives previous 32 and
    // current 48, a step of 16 ms each frame. The other way round the step would be 0.
    keymap.previousTickMs = keymap.tickMs;
    keymap.tickMs += 16;
    performance.mixer.mixFrame();
    benchmark::ClobberMemory();
  }
  bytesPerSurface(state);
}

// No effect is held, as the trail is called directly; the Performance is here to give the mixer
// its keymap and trail surfaces. The same surface goes in on each pass.
void applyTrail(benchmark::State& state, PixelFormat format) {
  ClipScope clips;
  Performance performance(format, BLEND_SELF_KEY, {});
  auto s = noiseSurface(maskOf(format), 6);
  for (auto _ : state) {
    performance.mixer.applyTrail(*s);
    benchmark::ClobberMemory();
  }
  bytesPerSurface(state);
}

// Each format gets 32 benchmarks: 15 for the blends (the Blender and two tables for each of five),
// 3 for the conversion, 11 for the effects and 3 for the trail and the mixes. With memcpy that
// makes 65.
void registerAll() {
  benchmark::RegisterBenchmark("memcpy", memcpyBaseline);
  const std::pair<const char*, BlendOp> blends[] = {{"selfKey", BlendOp::SelfKey},
                                                    {"difference", BlendOp::Difference},
                                                    {"crossFade", BlendOp::CrossFade},
                                                    {"blueKey", BlendOp::BlueKey},
                                                    {"copy", BlendOp::Copy}};
  const std::pair<const char*, EffectOp> effects[] = {{"negative", EffectOp::Negative},
                                                      {"mirrorLeftRight", EffectOp::MirrorLeftRight},
                                                      {"mirrorTopBottom", EffectOp::MirrorTopBottom},
                                                      {"quad", EffectOp::Quad},
                                                      {"strobe", EffectOp::Strobe}};
  // Only the pointers are passed on to the benchmarks, so this array may end with the function
  // while the tables may not.
  const PixelKernels* tables[] = {&scalarKernels(), &sse2Kernels()};
  for (PixelFormat f : {PixelFormat::RGB565, PixelFormat::RGB555}) {
    const std::string fmt = suffix(f);
    for (auto [name, op] : blends) {
      benchmark::RegisterBenchmark((std::string(name) + "/" + fmt).c_str(), blenderOp, op, f);
      for (const PixelKernels* table : tables)
        benchmark::RegisterBenchmark((std::string(name) + "/" + fmt + "/" + table->name).c_str(), tableOp, table, op,
                                     f);
    }
    benchmark::RegisterBenchmark(("convertCurrentFrame/" + fmt).c_str(), convertCurrentFrame, f);
    for (const PixelKernels* table : tables)
      benchmark::RegisterBenchmark(("convertCurrentFrame/" + fmt + "/" + table->name).c_str(), tableConvert, table, f);
    for (auto [name, op] : effects) {
      benchmark::RegisterBenchmark((std::string(name) + "/" + fmt).c_str(), effectOp, op, f);
      // Must name the same effects as the cases in tableEffect; an effect let through without a
      // case there would report the speed of doing nothing.
      if (op == EffectOp::Negative || op == EffectOp::MirrorLeftRight || op == EffectOp::MirrorTopBottom)
        for (const PixelKernels* table : tables)
          benchmark::RegisterBenchmark((std::string(name) + "/" + fmt + "/" + table->name).c_str(), tableEffect,
                                       table, op);
    }
    benchmark::RegisterBenchmark(("applyTrail/" + fmt).c_str(), applyTrail, f);
    benchmark::RegisterBenchmark(("mixFrame/" + fmt).c_str(), mixFrame, f);
    benchmark::RegisterBenchmark(("mixFrame/" + fmt + "/onTheBeat").c_str(), mixFrameOnTheBeat, f);
  }
}

}  // namespace

// Written out in place of BENCHMARK_MAIN so that registerAll can run first: only benchmarks
// registered by the time RunSpecifiedBenchmarks is called are run. Initialize reads the library's
// own flags, such as a name filter, out of argv.
int main(int argc, char** argv) {
  registerAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
