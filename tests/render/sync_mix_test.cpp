// The mixer on the beat held against the reference mixer's rules, with the
// keymap's tick times and beat set as the poll sets them.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "clips/clip_player.h"
#include "perform/key_slot.h"
#include "perform/keymap.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "platform/surface.h"
#include "reference_mixer.h"
#include "support/memory_clips.h"
#include "test_clips.h"
#include "video/effect_rack.h"
#include "video/mixer.h"

namespace {

BeatState beatOf(double bpm, int64_t anchorUs, bool running = true) {
  return BeatState{running, anchorUs, beatPeriodUs(bpm)};
}

RefBeat refBeatOf(const BeatState& beat) { return RefBeat{beat.running, beat.anchorUs, beat.periodUs}; }

// A picture as a decoder hands it to the player, bottom row first.
std::vector<uint8_t> bottomUp(const ClipImage& image) {
  std::vector<uint8_t> rows;
  for (int y = ClipImage::HEIGHT - 1; y >= 0; --y)
    rows.insert(rows.end(), image.at(0, y), image.at(0, y) + ClipImage::WIDTH * 3);
  return platform::memory::packBitmap(ClipImage::WIDTH, ClipImage::HEIGHT, 24, std::move(rows));
}

RefSync refSyncOf(const SyncOptions& sync) { return RefSync{sync.strobe, sync.layers, sync.loops, sync.division}; }

bool isWhite(const Picture& picture) {
  for (uint16_t p : picture)
    if (p != 0xFFFF) return false;
  return true;
}

// The mixer on a keymap whose clips are TestClips in memory, beside the
// reference mixer fed the same ticks.
class SyncMixTest : public testing::Test {
 protected:
  SyncMixTest() : reference_(MASK_565) {
    for (auto& s : layers_) s = std::make_unique<platform::Surface>(320, 240, platform::GREEN_MASK_565);
    for (auto& s : trails_) s = std::make_unique<platform::Surface>(320, 240, platform::GREEN_MASK_565);
    mixer_.keymap = &keymap_;
    mixer_.layerSurfaces = &layers_;
    mixer_.trailSurfaces = &trails_;
  }

  // A clip of patterned frames, in memory for the players and known to the reference.
  const TestClip& clip(int seed, int frames, uint32_t rate, uint32_t scale = 1) {
    auto made = std::make_unique<TestClip>();
    made->path = "clip" + std::to_string(seed);
    made->rate = rate;
    made->scale = scale;
    std::vector<std::vector<uint8_t>> packed;
    for (int f = 0; f < frames; ++f) {
      made->frames.push_back(patternImage(seed, f));
      packed.push_back(bottomUp(made->frames.back()));
    }
    clips_.addClip(made->path, platform::StreamInfo{scale, rate, static_cast<uint32_t>(frames)}, std::move(packed));
    testClips_.push_back(std::move(made));
    return *testClips_.back();
  }

  // The clip's key pressed at ms: listed as the top layer, its player started.
  void play(const TestClip& clip, int32_t ms) {
    clock_.ms = ms;
    const uint8_t code = nextCode_++;
    auto slot = std::make_unique<KeySlot>();
    slot->setClip(clip.path);
    slot->playing = true;
    slot->player = std::make_unique<ClipPlayer>();
    slot->player->openAndStart(clip.path);
    keymap_.slots[keymap_.currentBank][code] = std::move(slot);
    keymap_.layerList[keymap_.layerCount++] = code;
    refLayers_.push_back({&clip, ms});
  }

  void hold(int32_t effect) {
    const uint8_t code = nextCode_++;
    auto slot = std::make_unique<KeySlot>();
    slot->makeEffectKey(effect);
    keymap_.slots[keymap_.currentBank][code] = std::move(slot);
    keymap_.effectList[keymap_.effectCount++] = code;
    refEffects_.push_back(effect);
  }

  void useSync(const SyncOptions& sync) {
    mixer_.sync = sync;
    reference_.sync = refSyncOf(sync);
  }

  // One tick at ms on beat, as the poll leaves the keymap; the mixer's picture.
  Picture mixAt(int32_t ms, const BeatState& beat) {
    clock_.ms = ms;
    keymap_.hasPreviousTick = ticked_;
    keymap_.previousTickMs = keymap_.tickMs;
    keymap_.tickMs = ms;
    keymap_.beat = beat;
    ticked_ = true;
    mixer_.mixFrame();
    const platform::Surface& top = *layers_[keymap_.layerCount - 1];
    Picture out(PICTURE_PIXELS);
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) out[y * 320 + x] = top.pixel(x, y);
    return out;
  }
  Picture referenceAt(int32_t ms, const BeatState& beat) {
    reference_.beat = refBeatOf(beat);
    return reference_.tick(ms, refLayers_, keymap_.blendMode, keymap_.level, refEffects_);
  }

  // Ticks at the times on beat, each picture checked against the
  // reference's; the ticks whose pictures were all white.
  std::vector<int32_t> expectTicksMatch(const std::vector<int32_t>& times, const BeatState& beat,
                                        const std::string& what) {
    std::vector<int32_t> white;
    for (int32_t ms : times) {
      const Picture got = mixAt(ms, beat);
      const Picture want = referenceAt(ms, beat);
      EXPECT_TRUE(got == want) << what << ": the picture at " << ms << " ms";
      if (isWhite(got)) white.push_back(ms);
    }
    return white;
  }

  platform::ManualClock clock_;
  platform::memory::MemoryClips clips_;
  platform::ScopedServices installed_{platform::servicesWith({.clips = &clips_, .programClock = &clock_})};
  Keymap keymap_;
  LayerSurfaces layers_;
  TrailSurfaces trails_;
  Mixer mixer_;
  ReferenceMixer reference_;
  std::vector<std::unique_ptr<TestClip>> testClips_;
  std::vector<RefLayer> refLayers_;
  std::vector<int> refEffects_;
  uint8_t nextCode_ = 2;
  bool ticked_ = false;
};

std::vector<int32_t> evenTicks(int32_t first, int32_t step, int count) {
  std::vector<int32_t> times;
  for (int i = 0; i < count; ++i) times.push_back(first + i * step);
  return times;
}

TEST_F(SyncMixTest, StrobeOnTheBeatIsWhiteOnTheFirstTickOfEachBeat) {
  // 120 BPM from 0, ticks every 100 ms from 520 ms: the beats at 1000, 1500
  // and 2000 ms are first reached at 1020, 1520 and 2020 ms. The first tick
  // has no tick before it, so the beat at 500 ms starts nothing.
  play(clip(1, 5, 10), 0);
  hold(FX_STROBE);
  useSync({.strobe = true});
  const auto white = expectTicksMatch(evenTicks(520, 100, 16), beatOf(120, 0), "strobe");
  EXPECT_EQ(white, (std::vector<int32_t>{1020, 1520, 2020}));
  EXPECT_TRUE(mixer_.effectRack->strobeToggle) << "the toggle is left as it was";
}

struct StrobeCase {
  const char* what;
  double bpm;
  int64_t anchorUs;
  int division;
  int32_t firstMs;
  int32_t stepMs;
};

TEST_F(SyncMixTest, StrobeOnTheBeatFollowsTheReferenceAtEveryTempoAndDivision) {
  const StrobeCase cases[] = {
      {"120 BPM quarters at 60 Hz", 120, 0, 4, 0, 16},
      {"128 BPM eighths off the anchor", 128, 123456, 8, 7, 16},
      {"200 BPM sixteenths at 60 Hz: some ticks miss a start", 200, 0, 16, 3, 17},
      {"90 BPM whole notes at 25 Hz", 90, -777000, 1, 0, 40},
      {"174 BPM halves at 30 Hz", 174, 5000, 2, 11, 33},
  };
  const TestClip& a = clip(2, 7, 15);
  play(a, 0);
  hold(FX_STROBE);
  for (const auto& c : cases) {
    useSync({.strobe = true, .division = c.division});
    const auto white = expectTicksMatch(evenTicks(c.firstMs, c.stepMs, 160), beatOf(c.bpm, c.anchorUs), c.what);
    EXPECT_FALSE(white.empty()) << c.what;
  }
  EXPECT_TRUE(mixer_.effectRack->strobeToggle);
}

TEST_F(SyncMixTest, StrobeWithTheClockStoppedFlashesEveryOtherFrame) {
  play(clip(3, 4, 10), 0);
  hold(FX_STROBE);
  useSync({.strobe = true});
  const auto white = expectTicksMatch(evenTicks(0, 100, 6), beatOf(120, 0, false), "stopped clock");
  EXPECT_EQ(white, (std::vector<int32_t>{0, 200, 400}));
}

TEST_F(SyncMixTest, LayersOnTheBeatStepOnTheFirstTickOfEachDivision) {
  // Two layers, quarters at 120 BPM from 0, ticks every 100 ms: the shown
  // layer changes at 500 and 1000 ms and nowhere else.
  keymap_.blendMode = BLEND_ALTERNATE;
  play(clip(4, 3, 10), 0);
  play(clip(5, 3, 10), 0);
  useSync({.layers = true});
  std::vector<uint32_t> counters;
  for (int32_t ms : evenTicks(0, 100, 12)) {
    EXPECT_TRUE(mixAt(ms, beatOf(120, 0)) == referenceAt(ms, beatOf(120, 0))) << ms;
    counters.push_back(mixer_.alternateCounter);
  }
  EXPECT_EQ(counters, (std::vector<uint32_t>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2}));
  EXPECT_EQ(reference_.alternateCounter, 2u);
}

struct LayersCase {
  const char* what;
  int layers;
  double bpm;
  int64_t anchorUs;
  int division;
  int32_t stepMs;
};

TEST_F(SyncMixTest, LayersOnTheBeatFollowTheReference) {
  const LayersCase cases[] = {
      {"two layers, 120 BPM eighths", 2, 120, 0, 8, 16},
      {"three layers, 140 BPM quarters", 3, 140, 250000, 4, 16},
      {"three layers, 95 BPM halves at 25 Hz", 3, 95, -40000, 2, 40},
      {"two layers, 180 BPM sixteenths at 60 Hz", 2, 180, 1000, 16, 17},
  };
  keymap_.blendMode = BLEND_ALTERNATE;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    keymap_.layerCount = 0;
    refLayers_.clear();
    for (int i = 0; i < c.layers; ++i) play(clip(10 + i, 4, 12), 0);
    useSync({.layers = true, .division = c.division});
    const uint32_t before = mixer_.alternateCounter;
    expectTicksMatch(evenTicks(0, c.stepMs, 150), beatOf(c.bpm, c.anchorUs), c.what);
    EXPECT_EQ(mixer_.alternateCounter, reference_.alternateCounter);
    EXPECT_GT(mixer_.alternateCounter, before);
    EXPECT_LT(mixer_.alternateCounter - before, 150u) << "not a step every tick";
  }
}

TEST_F(SyncMixTest, LayersWithTheClockStoppedStepEveryTick) {
  keymap_.blendMode = BLEND_ALTERNATE;
  play(clip(6, 3, 10), 0);
  play(clip(7, 3, 10), 0);
  useSync({.layers = true, .division = 4});
  expectTicksMatch(evenTicks(0, 20, 5), beatOf(120, 0, false), "stopped clock");
  EXPECT_EQ(mixer_.alternateCounter, 5u);
}

TEST_F(SyncMixTest, EverythingOffIgnoresARunningBeat) {
  // The picture of frames alone, strobe, alternation and clip rates as
  // without any beat.
  keymap_.blendMode = BLEND_ALTERNATE;
  play(clip(8, 6, 10), 0);
  play(clip(9, 5, 7), 30);
  hold(FX_STROBE);
  const auto white = expectTicksMatch(evenTicks(40, 33, 12), beatOf(131, 0), "sync off");
  EXPECT_EQ(white.size(), 6u);
  EXPECT_EQ(mixer_.alternateCounter, 12u);
}

struct LoopCase {
  const char* what;
  int frames;
  uint32_t rate;
  double bpm;
};

TEST_F(SyncMixTest, LoopsFollowTheTempoAsTheReferenceStretchesThem) {
  // Two-layer self-keyed mixes of clips that want stretching and one that
  // does not, with the tempo changing halfway and the clock stopping at the
  // end: every picture as the reference's.
  const LoopCase cases[] = {
      {"a 2.2 s clip at 120 BPM: four beats, slowed", 22, 10, 120},
      {"a 1.5 s clip at 137 BPM: four beats, hurried", 15, 10, 137},
      {"a 0.6 s clip at 90 BPM: one beat, hurried", 9, 15, 90},
      {"a 3 s clip at 120 BPM: six beats, too far from four or eight", 30, 10, 120},
  };
  useSync({.loops = true});
  for (const auto& c : cases) {
    keymap_.layerCount = 0;
    refLayers_.clear();
    const int seed = 20 + static_cast<int>(&c - cases);
    play(clip(seed, c.frames, c.rate), 100);
    play(clip(seed + 10, 12, 10), 150);
    const int32_t base = static_cast<int32_t>(&c - cases) * 100000;
    expectTicksMatch(evenTicks(base + 200, 16, 200), beatOf(c.bpm, base), c.what);
    expectTicksMatch(evenTicks(base + 3400, 17, 200), beatOf(c.bpm * 1.1, base + 50000), c.what);
    expectTicksMatch(evenTicks(base + 6800, 16, 100), beatOf(c.bpm, 0, false), c.what);
  }
}

TEST_F(SyncMixTest, LoopsStretchEveryLayerOfTheAlternateBlend) {
  // Only one layer is shown per tick; the others' clips keep their stretched
  // time meanwhile.
  keymap_.blendMode = BLEND_ALTERNATE;
  useSync({.layers = true, .loops = true});
  play(clip(40, 22, 10), 0);
  play(clip(41, 13, 10), 0);
  play(clip(42, 9, 10), 0);
  expectTicksMatch(evenTicks(0, 16, 300), beatOf(125, 0), "alternate with loops");
}

}  // namespace
