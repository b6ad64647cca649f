/*
 * Drives Mixer::mixFrame with clips held in memory and a clock set by hand, and reads the layer
 * and trail surfaces afterwards. In a frame, each listed layer is decoded into the surface of its
 * own index, the layers are then blended from the bottom up, and the held effects run on the top
 * surface in list order. With several layers the decoding is spread over threads, and blending has
 * to wait for it. A step that fails leaves its surface as it was and the frame goes on. Tests must
 * add layers and effects through the fixture so that codes, slots and lists agree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "clips/clip_player.h"
#include "perform/key_slot.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "support/memory_clips.h"
#include "video/effect_rack.h"
#include "video/mixer.h"
#include "serial_mix.h"
#include "video_test_support.h"

using platform::GREEN_MASK_555;
using platform::GREEN_MASK_565;
using namespace video_test;

namespace {

// 320 pixels of 3 bytes make 960 bytes a row. That is already a multiple of 4, so bitmap rows need
// no padding.
constexpr size_t FRAME_BYTES = 960 * 240;

// Blue comes first, as in the bytes of a 24-bit bitmap, so the initialisers below also read blue,
// green, red.
struct Bgr {
  uint8_t b, g, r;
};

// Source colours and what they become in RGB565.
constexpr Bgr UPPER = {0x00, 0x80, 0xF8};      // 0xFC00 (r31 g32 b0)
constexpr Bgr LOWER = {0xF8, 0xFC, 0x00};      // 0x07FF (r0 g63 b31)
// Each channel keeps its top bits: 0x20 >> 3 = 4, 0x30 >> 2 = 12 and 0xF0 >> 3 = 30, which pack to
// 0x2000 | 0x0180 | 0x001E.
constexpr Bgr BLUEISH = {0xF0, 0x30, 0x20};    // 0x219E (r4 g12 b30)
constexpr Bgr WHITE = {0xFF, 0xFF, 0xFF};      // 0xFFFF
constexpr Bgr GREY = {0x80, 0x80, 0x80};       // 0x8410

std::vector<uint8_t> solidFrame(Bgr c) {
  std::vector<uint8_t> rows(FRAME_BYTES);
  for (size_t i = 0; i < FRAME_BYTES; i += 3) {
    rows[i] = c.b;
    rows[i + 1] = c.g;
    rows[i + 2] = c.r;
  }
  return platform::memory::packBitmap(320, 240, 24, std::move(rows));
}

// Left half a, right half b, in every row.
std::vector<uint8_t> halvesFrame(Bgr a, Bgr b) {
  // Every row is the same, so the order in which a bitmap stores its rows makes no difference.
  std::vector<uint8_t> rows(FRAME_BYTES);
  for (size_t row = 0; row < 240; ++row)
    for (size_t x = 0; x < 320; ++x) {
      const Bgr c = x < 160 ? a : b;
      uint8_t* at = &rows[row * 960 + 3 * x];
      at[0] = c.b;
      at[1] = c.g;
      at[2] = c.r;
    }
  return platform::memory::packBitmap(320, 240, 24, std::move(rows));
}

// Holds the clips, clock, keymap and surfaces for one test. The mixer under test is mixer_, which
// borrows the keymap that belongs to app_ and the surface arrays declared here.
class MixerTest : public testing::Test {
 protected:
  void SetUp() override {
    clips_.addClip("upper", info_, {solidFrame(UPPER)});
    clips_.addClip("lower", info_, {solidFrame(LOWER)});
    clips_.addClip("blueish", info_, {solidFrame(BLUEISH)});
    clips_.addClip("white", info_, {solidFrame(WHITE)});
    clips_.addClip("grey", info_, {solidFrame(GREY)});
    clips_.addClip("halves", info_, {halvesFrame(WHITE, GREY)});
    makeSurfaces(GREEN_MASK_565);
    mixer_.keymap = &app_.keymap();
    mixer_.layerSurfaces = &layers_;
    mixer_.trailSurfaces = &trails_;
  }
  // Gives surface i the marker colour 0x1110 + i, so an untouched layer surface can be told from a
  // written one, and clears the trails to black. The mixer points to the arrays, not to single
  // surfaces, so replacing them in mid-test is fine.
  void makeSurfaces(uint32_t mask) {
    for (uint32_t i = 0; i < MAX_LAYERS; ++i) layers_[i] = frameSurface(mask, static_cast<uint16_t>(0x1110 + i));
    for (auto& t : trails_) t = frameSurface(mask);
  }

  Keymap& keymap() { return app_.keymap(); }

  // A clip key playing path, listed as the next layer. An empty path lists an
  // empty entry.
  void addLayer(const std::string& path) {
    // Code 0 in the layer list stands for an empty entry.
    uint8_t code = 0;
    if (!path.empty()) {
      code = nextCode_++;
      auto slot = std::make_unique<KeySlot>();
      slot->setClip(path);
      slot->player = std::make_unique<ClipPlayer>();
      // Opening the clip goes through the installed services, so its name must have been added to
      // clips_ before.
      slot->player->openAndStart(path);
      keymap().slots[keymap().currentBank][code] = std::move(slot);
    }
    keymap().layerList[keymap().layerCount++] = code;
  }
  // Empties the list only. The slots stay in the bank, and later keys get new codes.
  void dropLayers() {
    keymap().layerCount = 0;
    keymap().layerList.fill(0);
  }

  // Accepts values that name no effect as well. The order of the calls is the order in which the
  // effects run.
  void holdEffect(int32_t value) {
    const uint8_t code = nextCode_++;
    auto slot = std::make_unique<KeySlot>();
    slot->makeEffectKey(value);
    keymap().slots[keymap().currentBank][code] = std::move(slot);
    keymap().effectList[keymap().effectCount++] = code;
  }

  platform::Surface& layer(int i) { return *layers_[i]; }
  // Returns the colour of a uniform surface, or 0xDEAD when its pixels differ, a value that no
  // test expects.
  uint16_t everywhere(int i) {
    const auto p = pixelsOf(*layers_[i]);
    return std::all_of(p.begin(), p.end(), [&](uint16_t v) { return v == p[0]; }) ? p[0] : 0xDEAD;
  }

  platform::memory::MemoryClips clips_;
  platform::ManualClock clock_;
  // One frame at 30 per second, enough for still pictures.
  platform::StreamInfo info_{1, 30, 1};
  MixerOnKeymap app_;
  LayerSurfaces layers_;
  TrailSurfaces trails_;
  Mixer mixer_;
  // Shared by layers and effects because both live in the same slot table. It starts above 0, the
  // code of an empty entry.
  uint8_t nextCode_ = 2;
  // Declared last so that the clips and the clock exist before they are installed and are still
  // alive when the services are removed.
  platform::ScopedServices installed_{platform::servicesWith({.clips = &clips_, .programClock = &clock_})};
};

TEST_F(MixerTest, NoLayerChangesNothing) {
  holdEffect(FX_STROBE);
  holdEffect(FX_NEGATIVE);
  // A stale count shows that a frame without layers resets it.
  mixer_.resultCount = 2;
  EXPECT_EQ(mixer_.mixFrame(), 1);
  EXPECT_EQ(mixer_.resultCount, 0u);
  EXPECT_EQ(everywhere(0), 0x1110);
  EXPECT_EQ(everywhere(1), 0x1111);
  EXPECT_TRUE(mixer_.effectRack->strobeToggle) << "the strobe did not run";
}

TEST_F(MixerTest, OneLayerIsConvertedIntoSurfaceZero) {
  addLayer("upper");
  mixer_.mixFrame();
  EXPECT_EQ(mixer_.resultCount, 1u);
  EXPECT_EQ(everywhere(0), 0xFC00);
  EXPECT_EQ(everywhere(1), 0x1111);
}

struct ModeCase {
  int32_t mode;
  const char* upper;
  uint16_t result;
};

TEST_F(MixerTest, EachBlendModeBlendsTheUpperLayerOntoTheLower) {
  // The modes 0x200 and 0x400 match no operator, so the upper surface keeps its own layer. The
  // cross-fade row sets no level and relies on the keymap's starting level acting as 15: green is
  // (32*15 + 63*16) >> 5 = 46.
  const ModeCase cases[] = {
      {BLEND_SELF_KEY, "upper", 0xF5DE},  {BLEND_DIFFERENCE, "upper", 0xFBFF},
      {BLEND_CROSSFADE, "upper", 0x75CF}, {BLEND_BLUE_KEY, "blueish", 0x0D5D},
      {0x200, "upper", 0xFC00},           {0x400, "blueish", 0x219E},
  };
  for (const ModeCase& c : cases) {
    dropLayers();
    // Fresh markers keep one mode's result from passing for the next one's.
    makeSurfaces(GREEN_MASK_565);
    keymap().blendMode = c.mode;
    addLayer("lower");
    addLayer(c.upper);
    mixer_.mixFrame();
    EXPECT_EQ(mixer_.resultCount, 2u);
    EXPECT_EQ(everywhere(0), 0x07FF) << "mode " << c.mode;
    EXPECT_EQ(everywhere(1), c.result) << "mode " << c.mode;
  }
}

// Each surface holds the layers up to its own mixed, the top one the stack.
TEST_F(MixerTest, ThreeLayersBlendUpwards) {
  keymap().blendMode = BLEND_DIFFERENCE;
  addLayer("white");  // 0xFFFF
  addLayer("upper");  // 0xFC00
  addLayer("grey");   // 0x8410 (r16 g32 b16)
  // The top layer is blended with the mixed surface 1, not with the plain layer there. Against
  // plain 0xFC00 it would be r15 g0 b16, or 0x7810.
  mixer_.mixFrame();
  EXPECT_EQ(mixer_.resultCount, 3u);
  EXPECT_EQ(everywhere(0), 0xFFFF);
  EXPECT_EQ(everywhere(1), 0x03FF);  // r0 g31 b31
  EXPECT_EQ(everywhere(2), 0x802F);  // r16 g1 b15: |16-0| |32-31| |16-31|
}

TEST_F(MixerTest, EmptyEntryBelowTopBlendsWithWhatThatSurfaceStillHolds) {
  keymap().blendMode = BLEND_DIFFERENCE;
  addLayer("white");
  addLayer("");
  addLayer("white");
  // r1 g2 b1 replaces the marker. The top white layer minus this gives r30 g61 b30, or 0xF7BE.
  layer(1).colorFill(0x0841);
  mixer_.mixFrame();
  EXPECT_EQ(mixer_.resultCount, 3u);
  EXPECT_EQ(everywhere(0), 0xFFFF);
  EXPECT_EQ(everywhere(1), 0x0841) << "an empty entry is skipped altogether";
  EXPECT_EQ(everywhere(2), 0xF7BE);
}

TEST_F(MixerTest, AlternateShowsOneLayerPerFrameInTheTopSurface) {
  keymap().blendMode = BLEND_ALTERNATE;
  addLayer("upper");
  addLayer("lower");
  addLayer("white");
  // The counter modulo the layer count picks the entry: 0, 1, 2, 0, 1.
  const uint16_t shown[] = {0xFC00, 0x07FF, 0xFFFF, 0xFC00, 0x07FF};
  for (uint16_t want : shown) {
    mixer_.mixFrame();
    EXPECT_EQ(mixer_.resultCount, 3u);
    EXPECT_EQ(everywhere(2), want);
    EXPECT_EQ(everywhere(0), 0x1110) << "only the top surface is written";
    EXPECT_EQ(everywhere(1), 0x1111);
  }
  EXPECT_EQ(mixer_.alternateCounter, 5u);
  // Down to two layers: the phase goes on from the counter.
  dropLayers();
  addLayer("upper");
  addLayer("lower");
  mixer_.mixFrame();  // 5 mod 2 = 1
  EXPECT_EQ(everywhere(1), 0x07FF);
  mixer_.mixFrame();
  EXPECT_EQ(everywhere(1), 0xFC00);
  EXPECT_EQ(mixer_.alternateCounter, 7u);
}

TEST_F(MixerTest, AlternateWithOneLayerLeavesTheCounter) {
  keymap().blendMode = BLEND_ALTERNATE;
  // The value would change if a single layer went through the alternating path.
  mixer_.alternateCounter = 41;
  addLayer("upper");
  mixer_.mixFrame();
  EXPECT_EQ(everywhere(0), 0xFC00);
  EXPECT_EQ(mixer_.resultCount, 1u);
  EXPECT_EQ(mixer_.alternateCounter, 41u);
}

TEST_F(MixerTest, AlternateCountsEmptyEntriesAndWraps) {
  keymap().blendMode = BLEND_ALTERNATE;
  mixer_.alternateCounter = 0xFFFFFFFFu;  // mod 2 = 1: the empty entry
  addLayer("upper");
  addLayer("");
  mixer_.mixFrame();
  EXPECT_EQ(everywhere(1), 0x1111);
  // The counter advances even when the chosen entry is empty, and as an unsigned value it wraps to
  // 0. The next frame then picks entry 0.
  EXPECT_EQ(mixer_.alternateCounter, 0u);
  mixer_.mixFrame();
  EXPECT_EQ(everywhere(1), 0xFC00);
}

TEST_F(MixerTest, EffectsRunInListOrderOnTheTopSurface) {
  addLayer("halves");  // left white, right grey
  holdEffect(FX_HFLIP);
  holdEffect(FX_NEGATIVE);
  holdEffect(99);  // no such effect
  mixer_.mixFrame();
  // The flip has moved the grey half to the left, and negating 0x8410 gives 0x7BEF. The unknown
  // value 99 has no effect.
  EXPECT_EQ(layer(0).pixel(0, 0), 0x8410 ^ 0xFFFF);
  EXPECT_EQ(layer(0).pixel(319, 239), 0x0000);
}

// Both pairs cancel out. Were a repeated value run once, the black half would come out as 0xFFFF.
TEST_F(MixerTest, AValueListedTwiceIsAppliedTwice) {
  keymap().blendMode = BLEND_DIFFERENCE;
  addLayer("white");
  addLayer("halves");
  holdEffect(FX_NEGATIVE);
  holdEffect(FX_NEGATIVE);
  holdEffect(FX_VFLIP);
  holdEffect(FX_VFLIP);
  mixer_.mixFrame();
  EXPECT_EQ(layer(1).pixel(0, 0), 0x0000);     // white - white
  EXPECT_EQ(layer(1).pixel(319, 0), 0x7BEF);   // white - grey: r15 g31 b15
  EXPECT_EQ(everywhere(0), 0xFFFF);
}

TEST_F(MixerTest, StrobeMovesOnlyInFramesWhereItRuns) {
  addLayer("grey");
  holdEffect(FX_STROBE);
  mixer_.mixFrame();
  EXPECT_EQ(everywhere(0), 0xFFFF);
  EXPECT_FALSE(mixer_.effectRack->strobeToggle);
  mixer_.mixFrame();
  // The layer is converted again at the start of the frame, so the white of the previous strobe
  // does not linger.
  EXPECT_EQ(everywhere(0), 0x8410);
  EXPECT_TRUE(mixer_.effectRack->strobeToggle);
  dropLayers();
  mixer_.mixFrame();
  EXPECT_TRUE(mixer_.effectRack->strobeToggle);
}

// In RGB555 at level 15 a white picture after two black trail frames comes out
// as r6 g6 b6, and the trail surfaces move on.
TEST_F(MixerTest, TrailMixesWithThePreviousTrailFrames) {
  makeSurfaces(GREEN_MASK_555);
  keymap().level = 15;
  addLayer("white");
  holdEffect(FX_TRAIL);
  mixer_.mixFrame();
  // White over black at level 15 gives (31*15) >> 5 = 14, and over the second black trail (14*15)
  // >> 5 = 6.
  EXPECT_EQ(everywhere(0), 0x18C6);
  EXPECT_EQ(pixelsOf(*trails_[1]), std::vector<uint16_t>(FRAME_PIXELS, 0x7FFF));
  // The older trail took over the black picture that trail 1 held before. The white one reaches it
  // a frame later.
  EXPECT_EQ(pixelsOf(*trails_[0]), std::vector<uint16_t>(FRAME_PIXELS, 0));
  mixer_.mixFrame();
  EXPECT_EQ(everywhere(0), 0x39CE);  // ((31*15 + 31*16) >> 5) = 30, then (30*15) >> 5 = 14
  EXPECT_EQ(pixelsOf(*trails_[0]), std::vector<uint16_t>(FRAME_PIXELS, 0x7FFF));
}

// When a surface will not lock for the one-pass trail, the five steps run one
// by one and give the same pictures.
TEST_F(MixerTest, TrailStepByStepGivesTheSamePictures) {
  for (int failing = 0; failing < 4; ++failing) {
    std::vector<std::vector<uint16_t>> results[2];
    for (int run = 0; run < 2; ++run) {
      auto s = frameSurface(GREEN_MASK_565);
      setPixels(*s, patternPixels(7));
      // Both runs start from the same three trail pictures, since applying the trail shifts them.
      for (int t = 0; t < 3; ++t) setPixels(*trails_[t], patternPixels(20 + t));
      keymap().level = 12;
      if (run == 1) {
        // Each surface that the one-pass trail locks gets a turn at refusing.
        platform::Surface* order[] = {trails_[2].get(), s.get(), trails_[1].get(), trails_[0].get()};
        order[failing]->failLockAfter(1);  // only the one-pass trail's lock fails
      }
      EXPECT_EQ(mixer_.applyTrail(*s), 1);
      // The order is picture, T0, T1, T2, so index 2 below is T1.
      results[run] = {pixelsOf(*s), pixelsOf(*trails_[0]), pixelsOf(*trails_[1]), pixelsOf(*trails_[2])};
      EXPECT_FALSE(s->isLocked());
      for (auto& t : trails_) EXPECT_FALSE(t->isLocked());
    }
    EXPECT_EQ(results[0], results[1]) << "failing lock " << failing;
    EXPECT_EQ(results[0][2], patternPixels(7)) << "T1 holds the picture from before the trail";
  }
}

// A trail surface that will not lock at all: each step that needs it does
// nothing, the others still run.
TEST_F(MixerTest, TrailWithAnUnlockableSurface) {
  auto s = frameSurface(GREEN_MASK_555, 0x7FFF);
  trails_[0]->colorFill(0x0421);  // r1 g1 b1
  trails_[1]->colorFill(0x1234);
  keymap().level = 15;
  // Unlike failLockAfter, this keeps failing until it is switched off, so the single steps meet it
  // too.
  trails_[1]->setLocksFail(true);
  EXPECT_EQ(mixer_.applyTrail(*s), 1);
  // T2 <- S works; S over T1 fails; S over T0 works; T0 <- T1 and T1 <- T2 fail.
  EXPECT_EQ(everywhere(0), 0x1110) << "not the trail's surface";
  EXPECT_EQ(s->pixel(9, 9), 0x3DEF);  // (31*15 + 1*16) >> 5 = 15 in each channel
  EXPECT_EQ(pixelsOf(*trails_[2]), std::vector<uint16_t>(FRAME_PIXELS, 0x7FFF));
  EXPECT_EQ(pixelsOf(*trails_[0]), std::vector<uint16_t>(FRAME_PIXELS, 0x0421));
  EXPECT_EQ(pixelsOf(*trails_[1]), std::vector<uint16_t>(FRAME_PIXELS, 0x1234));
  EXPECT_FALSE(s->isLocked());
  trails_[1]->setLocksFail(false);
}

// An effect before the trail changes what the trail stores; one after acts on
// the trail's output.
TEST_F(MixerTest, EffectsAroundTheTrail) {
  makeSurfaces(GREEN_MASK_555);
  // At 31 the older pictures get weight 0, so the output depends on the current picture alone.
  keymap().level = 31;
  addLayer("white");
  holdEffect(FX_NEGATIVE);
  holdEffect(FX_TRAIL);
  holdEffect(FX_NEGATIVE);
  mixer_.mixFrame();
  // White 0x7FFF negated is 0x8000, which the trail stores with its bit 15; the
  // blends drop that bit, and the last negative turns black into 0xFFFF.
  EXPECT_EQ(pixelsOf(*trails_[1]), std::vector<uint16_t>(FRAME_PIXELS, 0x8000));
  EXPECT_EQ(everywhere(0), 0xFFFF);
}

TEST_F(MixerTest, FailedStepsLeaveTheirSurfaceAndTheFrameGoesOn) {
  keymap().blendMode = BLEND_SELF_KEY;
  addLayer("lower");
  addLayer("upper");
  holdEffect(FX_NEGATIVE);
  // The refusal happens once, so the negative can lock the same surface later in the frame.
  layer(1).failLockAfter(2);  // conversion works, the blend's first lock fails
  mixer_.mixFrame();
  EXPECT_EQ(everywhere(1), 0xFC00 ^ 0xFFFF) << "unblended, but the effect still ran";
  EXPECT_EQ(mixer_.resultCount, 2u);
  EXPECT_FALSE(layer(1).isLocked());
}

TEST_F(MixerTest, PlayersFollowTheClock) {
  clips_.addClip("two", platform::StreamInfo{1, 10, 2}, {solidFrame(UPPER), solidFrame(LOWER)});
  addLayer("two");
  mixer_.mixFrame();
  EXPECT_EQ(everywhere(0), 0xFC00);
  // At 10 frames per second, 100 ms is exactly one frame on.
  clock_.ms = 100;
  mixer_.mixFrame();
  EXPECT_EQ(everywhere(0), 0x07FF);
}

TEST_F(MixerTest, WithoutKeymapOrSurfacesNothingHappens) {
  Mixer bare;
  EXPECT_EQ(bare.pollInput(), 1);
  EXPECT_EQ(bare.mixFrame(), 1);
  EXPECT_EQ(bare.resultCount, 0u);
  // Now there is a keymap with a layer and a trail held, but still no surfaces to write to.
  bare.keymap = &keymap();
  addLayer("upper");
  holdEffect(FX_TRAIL);
  EXPECT_EQ(bare.mixFrame(), 1);  // no surfaces given
  EXPECT_EQ(bare.pollInput(), 1);  // no keyboard open
}

// Frame n of clip `seed`: every pixel its own colour, different in every frame.
std::vector<uint8_t> movingFrame(uint32_t seed, uint32_t n) {
  std::vector<uint8_t> rows(FRAME_BYTES);
  // Clips start 7919 apart, far more than the 90 frames used, so no two frames share a start
  // value. The state is local, which lets several threads make frames at once.
  uint32_t state = seed * 7919u + n;
  for (auto& byte : rows) {
    state = state * 1664525u + 1013904223u;
    // Takes the top byte because the low bits of such a generator repeat after short cycles.
    byte = static_cast<uint8_t>(state >> 24);
  }
  return platform::memory::packBitmap(320, 240, 24, std::move(rows));
}

TEST_F(MixerTest, ThreeLayersMixAsOneThreadMixesThemInEveryMode) {
  const platform::StreamInfo moving{1, 30, 90};
  for (uint32_t clip = 0; clip < 3; ++clip)
    clips_.addClip("moving" + std::to_string(clip), moving, [clip](uint32_t n) { return movingFrame(clip, n); });
  // The same values as the markers from makeSurfaces, so the serial reference starts from equal
  // surfaces.
  const std::vector<uint16_t> fills = {0x1110, 0x1111, 0x1112};
  for (int32_t mode : std::initializer_list<int32_t>{BLEND_SELF_KEY, BLEND_CROSSFADE, BLEND_DIFFERENCE, BLEND_BLUE_KEY, 0x200}) {
    dropLayers();
    keymap().blendMode = mode;
    for (uint32_t clip = 0; clip < 3; ++clip) addLayer("moving" + std::to_string(clip));
    std::vector<ClipPlayer*> players;
    for (uint32_t i = 0; i < 3; ++i) players.push_back(keymap().slotAt(keymap().layerList[i])->player.get());
    // At 30 frames per second, 40 ms falls in frame 1 and 1000 ms on frame 30.
    for (int32_t ms : {0, 40, 1000}) {
      clock_.ms = ms;
      makeSurfaces(GREEN_MASK_565);
      mixer_.mixFrame();
      // The reference uses the same players at the same clock time, after the mixer has finished
      // with them.
      const auto expected = serialMix(players, keymap(), GREEN_MASK_565, fills);
      for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(pixelsOf(layer(i)) == expected[i]) << "mode " << mode << " at " << ms << " ms, surface " << i;
    }
  }
}

// Which threads ran the clips' decoders.
struct DecodingThreads {
  std::mutex mutex;
  std::set<std::thread::id> seen;
  // The returned function keeps a pointer to this object, so the object must outlive every decode
  // of the clip.
  platform::memory::MemoryClips::FrameMaker maker(Bgr colour, std::chrono::milliseconds delay = {}) {
    return [this, colour, delay](uint32_t) {
      // Sleeps before taking the mutex, so that a slow decoder does not hold up the others.
      std::this_thread::sleep_for(delay);
      std::lock_guard lock(mutex);
      seen.insert(std::this_thread::get_id());
      return solidFrame(colour);
    };
  }
};

TEST_F(MixerTest, LayersDecodeSideBySideOnThreadsKeptFromTickToTick) {
  DecodingThreads threads;
  const platform::StreamInfo slow{1, 1, 100};  // a new frame every second
  clips_.addClip("a", slow, threads.maker(WHITE));
  clips_.addClip("b", slow, threads.maker(UPPER));
  clips_.addClip("c", slow, threads.maker(GREY));
  addLayer("a");
  mixer_.mixFrame();
  EXPECT_EQ(threads.seen, std::set{std::this_thread::get_id()}) << "one layer decodes on the tick's own thread";

  addLayer("b");
  addLayer("c");
  std::set<std::thread::id> first;
  for (int tick = 0; tick < 4; ++tick) {
    // Touched without the mutex, which relies on all decoding having ended when mixFrame returns.
    threads.seen.clear();
    clock_.ms += 1000;  // a new frame, so every decoder runs
    mixer_.mixFrame();
    EXPECT_EQ(threads.seen.size(), 3u);
    // The calling thread takes a share of the work, so three layers need two further threads.
    EXPECT_TRUE(threads.seen.count(std::this_thread::get_id()));
    if (tick == 0) first = threads.seen;
    EXPECT_EQ(threads.seen, first) << "tick " << tick << " ran on other threads";
  }
}

TEST_F(MixerTest, BlendingWaitsForTheSlowestLayer) {
  DecodingThreads threads;
  // The top layer arrives last. Blending too early would use the marker 0x1112 in its surface
  // instead of grey.
  clips_.addClip("slow", info_, threads.maker(GREY, std::chrono::milliseconds(30)));
  keymap().blendMode = BLEND_DIFFERENCE;
  addLayer("white");
  addLayer("upper");
  addLayer("slow");
  mixer_.mixFrame();
  EXPECT_EQ(everywhere(1), 0x03FF);
  EXPECT_EQ(everywhere(2), 0x802F) << "the top layer was blended before its frame was in";
}

TEST_F(MixerTest, ALayerWhoseDecodeFailsKeepsItsSurfaceBesideParallelLayers) {
  // An empty bitmap makes the decode fail, so the surface keeps its marker 0x1111.
  clips_.addClip("broken", info_, [](uint32_t) { return std::vector<uint8_t>{}; });
  keymap().blendMode = 0x200;  // no operator: each surface shows its own layer
  addLayer("white");
  addLayer("broken");
  addLayer("upper");
  mixer_.mixFrame();
  EXPECT_EQ(mixer_.resultCount, 3u);
  EXPECT_EQ(everywhere(0), 0xFFFF);
  EXPECT_EQ(everywhere(1), 0x1111);
  EXPECT_EQ(everywhere(2), 0xFC00);
}

TEST_F(MixerTest, OnePlayerListedTwiceIsConvertedOnOneThread) {
  DecodingThreads threads;
  clips_.addClip("a", info_, threads.maker(UPPER));
  keymap().blendMode = 0x200;
  addLayer("a");
  // Both entries lead to the same slot and so to one player, whose state two threads must not use
  // at once. The calling thread therefore handles both, and each surface still gets the picture.
  keymap().layerList[keymap().layerCount++] = keymap().layerList[0];
  mixer_.mixFrame();
  EXPECT_EQ(threads.seen, std::set{std::this_thread::get_id()});
  EXPECT_EQ(everywhere(0), 0xFC00);
  EXPECT_EQ(everywhere(1), 0xFC00);
}

}  // namespace
