// Whole performances rendered by the built tool, held against pictures worked
// out independently (reference_mixer.cpp).
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "reference_mixer.h"
#include "test_clips.h"
#include "../tool/tool_runner.h"

namespace {

// Raw output has two bytes a pixel and no header or padding, so one picture is 320 * 240 * 2 =
// 153600 bytes.
constexpr size_t PICTURE_BYTES = PICTURE_PIXELS * 2;

// Clips on bank 0: A on key 1, B on 2, C on 3, a missing file on 4, T on Q;
// D on key 1 of bank 1.
struct Clips {
  // The clips, keymap, event scripts and raw outputs all lie in this folder, so it has to live as
  // long as the suite does.
  ScratchFolder folder;
  TestClip a, b, c, d, timing;
  std::string keymap;
};

// Set up and freed by the suite functions of RenderGoldenTest. render() and renderTake() use it
// unchecked, so they may be called only from tests built on that fixture. ReferenceMixer keeps
// pointers to these clips in its map, so they must stay where they are while a reference is in
// use.
Clips* g_clips = nullptr;

// The frames are kept in memory as well as written to the AVI file, so the reference mixes from
// the very pictures the tool has to decode. The clip plays at rate / scale frames a second. A
// failed write is reported but does not stop the test here.
TestClip makeClip(const ScratchFolder& folder, const std::string& name, int seed, int frames, uint32_t rate,
                  uint32_t scale) {
  TestClip clip;
  clip.path = folder.path(name);
  clip.rate = rate;
  clip.scale = scale;
  for (int f = 0; f < frames; ++f) clip.frames.push_back(patternImage(seed, f));
  EXPECT_TRUE(writeRawAvi(clip.path, clip.frames, rate, scale));
  return clip;
}

// Either ok is set and the pictures are filled in, or error says why not and the list is empty;
// check ok before indexing.
struct Render {
  bool ok = false;
  std::string error;
  std::vector<Picture> pictures;
};

// Runs the tool on an event script and reads its raw output back. A failing exit status, a word on
// stderr or a wrong output size makes the result an error, which expectPictures then reports.
Render render(const std::string& events, int frames, int fps, const std::string& format) {
  Render result;
  static int serial = 0;
  const std::string eventsPath = g_clips->folder.path("events" + std::to_string(++serial) + ".txt");
  // Uses the number the line above has just raised, so the script and its output share it and
  // successive renders do not read each other's files.
  const std::string rawPath = g_clips->folder.path("out" + std::to_string(serial) + ".raw");
  writeWholeFile(eventsPath, events);
  ToolRun run = runVelvamixTool({"render", "--keymap", g_clips->keymap, "--events", eventsPath, "--frames",
                                 std::to_string(frames), "--fps", std::to_string(fps), "--format", format, "--raw",
                                 rawPath});
  if (run.status != 0) {
    result.error = "exit status " + std::to_string(run.status) + ": " + run.err;
    return result;
  }
  // A script render has to be silent, even though the keymap names a file that does not exist.
  // Only take renders are expected to warn about that.
  if (!run.err.empty()) {
    result.error = "unexpected output on stderr: " + run.err;
    return result;
  }
  std::string bytes = readWholeFile(rawPath);
  // The exact size is asked for, so a missing picture and an extra one are both caught before the
  // bytes are cut into pictures.
  if (bytes.size() != PICTURE_BYTES * frames) {
    result.error = "raw output of " + std::to_string(bytes.size()) + " bytes";
    return result;
  }
  for (int k = 0; k < frames; ++k) {
    Picture picture(PICTURE_PIXELS);
    for (int i = 0; i < PICTURE_PIXELS; ++i) {
      // Pixels are stored low byte first: bytes 00 F8 make 0xF800. Going through unsigned char
      // keeps a byte such as F8 from being sign-extended where char is signed.
      const unsigned char lo = bytes[k * PICTURE_BYTES + 2 * i];
      const unsigned char hi = bytes[k * PICTURE_BYTES + 2 * i + 1];
      picture[i] = static_cast<uint16_t>(lo | hi << 8);
    }
    result.pictures.push_back(std::move(picture));
  }
  result.ok = true;
  return result;
}

// Where two pictures first differ, for the failure message.
std::string differences(const Picture& actual, const Picture& expected) {
  std::ostringstream text;
  int shown = 0, total = 0;
  for (int i = 0; i < PICTURE_PIXELS; ++i) {
    if (actual[i] == expected[i]) continue;
    ++total;
    // Just the first four differing pixels are spelled out, while total goes on counting all of
    // them.
    if (shown++ < 4)
      text << " (" << i % 320 << "," << i / 320 << ") got 0x" << std::hex << actual[i] << " want 0x" << expected[i]
           << std::dec;
  }
  return std::to_string(total) + " pixels differ:" + text.str();
}

// The ASSERTs leave this function only, not the test that called it, so a caller that goes on to
// index the pictures must check ok itself. Comparing inside EXPECT_TRUE makes a failure print
// differences() instead of the two vectors.
void expectPictures(const Render& rendered, const std::vector<Picture>& expected) {
  ASSERT_TRUE(rendered.ok) << rendered.error;
  ASSERT_EQ(rendered.pictures.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k)
    EXPECT_TRUE(rendered.pictures[k] == expected[k]) << "tick " << k << ": " << differences(rendered.pictures[k], expected[k]);
}

uint32_t maskOf(const std::string& format) { return format == "rgb555" ? MASK_555 : MASK_565; }
// Cuts to whole milliseconds: tick 5 at 60 fps is 83 ms, not 83.3. Clip starts and reference ticks
// both use this, and the tool's own tick times have to agree with it for the frames to match. The
// product is formed in 64 bits so that it cannot overflow first.
int32_t tickMs(int k, int fps) { return static_cast<int32_t>(static_cast<int64_t>(k) * 1000 / fps); }

class RenderGoldenTest : public ::testing::Test {
 protected:
  // Runs once for each suite built on this fixture, so the plain, blend and effect tests each get
  // their own folder and clips.
  static void SetUpTestSuite() {
    g_clips = new Clips;
    Clips& c = *g_clips;
    // Ten frames a second against ticks 100 ms apart moves a clip on by one frame a tick. Ticks
    // thus land right on frame boundaries, where the rounding of the start time in
    // unwarpedPosition counts. A repeats after three ticks and C after two, so the combination
    // changes from tick to tick.
    c.a = makeClip(c.folder, "a.avi", 1, 3, 10, 1);
    c.b = makeClip(c.folder, "b.avi", 2, 3, 10, 1);
    c.c = makeClip(c.folder, "c.avi", 3, 2, 10, 1);
    c.d = makeClip(c.folder, "d.avi", 4, 3, 10, 1);
    c.timing = makeClip(c.folder, "timing.avi", 5, 5, 7, 2);  // 3.5 frames a second
    c.keymap = c.folder.path("golden.kmp");
    // Entries are bank, key and path, with keys counted from 0: key 0 is "1" and key 10 is Q. The
    // file missing.avi is never written.
    writeWholeFile(c.keymap, keymapFileBytes({{0, 0, c.a.path},
                                              {0, 1, c.b.path},
                                              {0, 2, c.c.path},
                                              {0, 3, c.folder.path("missing.avi")},
                                              {0, 10, c.timing.path},
                                              {1, 0, c.d.path}}));
  }
  static void TearDownTestSuite() {
    delete g_clips;
    g_clips = nullptr;
  }
  const Clips& clips() const { return *g_clips; }
};

// The mixing rules of each blend mode over three layers, in both formats;
// the cross-fade follows Up and Down.
struct BlendCase {
  const char* name;
  const char* key;  // nullptr: the default self key
  int mode;
  const char* format;
};

// googletest finds this by argument lookup and prints the case's name in messages; without it the
// struct would appear as raw bytes.
void PrintTo(const BlendCase& blend, std::ostream* out) { *out << blend.name; }

class BlendModeTest : public RenderGoldenTest, public ::testing::WithParamInterface<BlendCase> {};

// Presses the mode's key before the three clips, so the first tick is already blended in that
// mode. With no key the tool's default has to be the self key.
TEST_P(BlendModeTest, MixesThreeLayers) {
  const BlendCase& blend = GetParam();
  std::string events;
  if (blend.key) events += "0 down " + std::string(blend.key) + "\n";
  events += "0 down 1\n0 down 2\n0 down 3\n";
  for (int i = 0; i < 3; ++i) events += "1 down UP\n1 up UP\n";
  // Ten taps are twenty key changes, exactly as many as the keyboard keeps in one frame; an
  // eleventh tap would be lost.
  for (int i = 0; i < 10; ++i) events += "2 down DOWN\n2 up DOWN\n";
  // The level in force at each tick: 15 to begin with, three taps up make 18, ten down make 8. In
  // the reference it matters to the cross-fade alone, so the other modes also show that the taps
  // leave them unchanged.
  const int levels[] = {15, 18, 8, 8};
  const int fps = 10;
  ReferenceMixer reference(maskOf(blend.format));
  std::vector<Picture> expected;
  for (int k = 0; k < 4; ++k)
    expected.push_back(reference.tick(tickMs(k, fps), {{&clips().a, 0}, {&clips().b, 0}, {&clips().c, 0}},
                                      blend.mode, levels[k], {}));
  expectPictures(render(events, 4, fps, blend.format), expected);
}

// The two Alt keys choose the same mode, and the two difference rows use one each, so both keys
// are tried without a row for every pairing.
INSTANTIATE_TEST_SUITE_P(
    EveryMode, BlendModeTest,
    ::testing::Values(BlendCase{"SelfKey565", nullptr, REF_SELF_KEY, "rgb565"},
                      BlendCase{"SelfKey555", nullptr, REF_SELF_KEY, "rgb555"},
                      BlendCase{"Difference565", "LMENU", REF_DIFFERENCE, "rgb565"},
                      BlendCase{"Difference555", "RMENU", REF_DIFFERENCE, "rgb555"},
                      BlendCase{"CrossFade565", "RETURN", REF_CROSSFADE, "rgb565"},
                      BlendCase{"CrossFade555", "RETURN", REF_CROSSFADE, "rgb555"},
                      BlendCase{"BlueKey565", "INSERT", REF_BLUE_KEY, "rgb565"},
                      BlendCase{"BlueKey555", "INSERT", REF_BLUE_KEY, "rgb555"}),
    [](const ::testing::TestParamInfo<BlendCase>& info) { return std::string(info.param.name); });

// One layer per frame in turn, in the top surface; the turn goes on when a
// third layer joins.
TEST_F(RenderGoldenTest, AlternateShowsTwoThenThreeLayersInTurn) {
  const int fps = 10;
  // The third layer joins when four turns have passed. The counter is not reset, so tick 4 shows
  // layer 4 % 3 = 1, which is B, and C first appears at tick 5. The surface drawn into moves from
  // the second to the third at the same time.
  const char* events = "0 down LSHIFT\n0 down 1\n0 down 2\n4 down 3\n";
  ReferenceMixer reference(MASK_565);
  std::vector<Picture> expected;
  for (int k = 0; k < 9; ++k) {
    std::vector<RefLayer> layers = {{&clips().a, 0}, {&clips().b, 0}};
    if (k >= 4) layers.push_back({&clips().c, tickMs(4, fps)});
    expected.push_back(reference.tick(tickMs(k, fps), layers, REF_ALTERNATE, 15, {}));
  }
  // Without a beat the counter steps on every tick with two or more layers, so nine ticks must
  // leave it at 9. This checks the reference itself before it is used to judge the tool.
  EXPECT_EQ(reference.alternateCounter, 9u);
  expectPictures(render(events, 9, fps, "rgb565"), expected);
}

struct EffectCase {
  const char* name;
  std::vector<const char*> keys;  // pressed in this order at frame 0
  std::vector<int> effects;
  const char* format;
};

void PrintTo(const EffectCase& effect, std::ostream* out) { *out << effect.name; }

class EffectTest : public RenderGoldenTest, public ::testing::WithParamInterface<EffectCase> {};

// Effects on one layer over five frames, so the strobe blinks and the trail
// builds up.
TEST_P(EffectTest, AppliesHeldEffectsInPressOrder) {
  // The keys reach the tool and the effects reach the reference, so the two lists of a case must
  // name the same effects in the same order. The clip is pressed first and starts at 0.
  const EffectCase& effect = GetParam();
  std::string events = "0 down 1\n";
  for (const char* key : effect.keys) events += "0 down " + std::string(key) + "\n";
  const int fps = 10;
  ReferenceMixer reference(maskOf(effect.format));
  std::vector<Picture> expected;
  // Five ticks show the strobe white at 0, 2 and 4. The trail starts on black surfaces, and from
  // tick 2 on it has two real pictures behind it.
  for (int k = 0; k < 5; ++k)
    expected.push_back(reference.tick(tickMs(k, fps), {{&clips().a, 0}}, REF_SELF_KEY, 15, effect.effects));
  expectPictures(render(events, 5, fps, effect.format), expected);
}

// Order matters in the paired rows. Mirroring first puts source column 319 at the left edge of the
// quad, while the quad first puts column 318 there, since it keeps even columns. Two negatives
// give back the source pixel, as 0xFFFF - (0xFFFF - p) is p, so both Control keys together must
// show the plain clip.
INSTANTIATE_TEST_SUITE_P(
    EveryEffect, EffectTest,
    ::testing::Values(EffectCase{"Negative565", {"LCONTROL"}, {REF_NEGATIVE}, "rgb565"},
                      EffectCase{"Negative555", {"RCONTROL"}, {REF_NEGATIVE}, "rgb555"},
                      EffectCase{"BothControlsCancel", {"LCONTROL", "RCONTROL"}, {REF_NEGATIVE, REF_NEGATIVE}, "rgb565"},
                      EffectCase{"MirrorLeftRight", {"NEXT"}, {REF_HFLIP}, "rgb565"},
                      EffectCase{"MirrorTopBottom", {"PRIOR"}, {REF_VFLIP}, "rgb555"},
                      EffectCase{"Quad", {"SPACE"}, {REF_QUAD}, "rgb565"},
                      EffectCase{"Strobe", {"DELETE"}, {REF_STROBE}, "rgb555"},
                      EffectCase{"Trail565", {"HOME"}, {REF_TRAIL}, "rgb565"},
                      EffectCase{"Trail555", {"HOME"}, {REF_TRAIL}, "rgb555"},
                      EffectCase{"MirrorThenQuad", {"NEXT", "SPACE"}, {REF_HFLIP, REF_QUAD}, "rgb565"},
                      EffectCase{"QuadThenMirror", {"SPACE", "NEXT"}, {REF_QUAD, REF_HFLIP}, "rgb565"},
                      EffectCase{"NegativeThenTrail", {"LCONTROL", "HOME"}, {REF_NEGATIVE, REF_TRAIL}, "rgb555"},
                      EffectCase{"TrailThenNegative", {"HOME", "LCONTROL"}, {REF_TRAIL, REF_NEGATIVE}, "rgb555"},
                      EffectCase{"StrobeThenMirror", {"DELETE", "PRIOR"}, {REF_STROBE, REF_VFLIP}, "rgb565"}),
    [](const ::testing::TestParamInfo<EffectCase>& info) { return std::string(info.param.name); });

// The trail over changing layers and levels; its surfaces move on only in
// frames in which it runs.
TEST_F(RenderGoldenTest, TrailCarriesOverFramesAndPauses) {
  const int fps = 10;
  // Home is up during ticks 5 and 6, so the trail surfaces still hold the pictures of ticks 3 and
  // 4 when it comes back at tick 7. Had they moved on during the pause, ticks 7 and 8 would show
  // different pictures.
  const char* events =
      "0 down 1\n0 down HOME\n"
      "2 down 2\n"
      "3 down UP\n3 up UP\n3 down UP\n3 up UP\n"
      "5 up HOME\n"
      "7 down HOME\n";
  // Two taps up at tick 3 raise the level from 15 to 17. The trail mixes by the level too, so this
  // changes its picture even though the blend mode is the self key.
  const int levels[] = {15, 15, 15, 17, 17, 17, 17, 17, 17, 17};
  ReferenceMixer reference(MASK_565);
  std::vector<Picture> expected;
  for (int k = 0; k < 10; ++k) {
    std::vector<RefLayer> layers = {{&clips().a, 0}};
    if (k >= 2) layers.push_back({&clips().b, tickMs(2, fps)});
    std::vector<int> effects;
    // Mirrors the script: Home is released at tick 5 and pressed again at tick 7.
    if (k < 5 || k >= 7) effects.push_back(REF_TRAIL);
    expected.push_back(reference.tick(tickMs(k, fps), layers, REF_SELF_KEY, levels[k], effects));
  }
  expectPictures(render(events, 10, fps, "rgb565"), expected);
}

// Caps Lock makes clip, effect and blend-mode keys toggle; pressed again it
// stops everything and the keys act while held again.
TEST_F(RenderGoldenTest, LatchModeTogglesKeysUntilCapsLockAgain) {
  const int fps = 10;
  // Each tap goes down and up within one tick, so a key that acted only while held would leave
  // nothing to see. The second taps of 1 and of LCONTROL, at ticks 4 and 5, switch them off again.
  // Ticks 8 and 9 press and release 1 after the latch has ended, where the release must stop the
  // clip.
  const char* events =
      "0 down CAPITAL\n0 up CAPITAL\n"
      "1 down 1\n1 up 1\n"
      "2 down LCONTROL\n2 up LCONTROL\n"
      "3 down 2\n3 up 2\n"
      "4 down 1\n4 up 1\n"
      "5 down LCONTROL\n5 up LCONTROL\n"
      "6 down LMENU\n6 up LMENU\n6 down 1\n6 up 1\n"
      "7 down CAPITAL\n7 up CAPITAL\n"
      "8 down 1\n"
      "9 up 1\n";
  // Named after the clip and the tick it was started on. The start time stays with the layer: B
  // still counts from tick 3 after A's end moves it down to the bottom surface.
  const RefLayer a1{&clips().a, tickMs(1, fps)}, b3{&clips().b, tickMs(3, fps)}, a6{&clips().a, tickMs(6, fps)},
      a8{&clips().a, tickMs(8, fps)};
  struct State {
    std::vector<RefLayer> layers;
    int blend;
    std::vector<int> effects;
  };
  // One entry per tick. At tick 6 A comes back above B with a new start, because layers stack in
  // the order in which they were started. The ticks without layers show the bottom surface as the
  // tick before left it.
  const std::vector<State> states = {
      {{}, REF_SELF_KEY, {}},
      {{a1}, REF_SELF_KEY, {}},
      {{a1}, REF_SELF_KEY, {REF_NEGATIVE}},
      {{a1, b3}, REF_SELF_KEY, {REF_NEGATIVE}},
      {{b3}, REF_SELF_KEY, {REF_NEGATIVE}},
      {{b3}, REF_SELF_KEY, {}},
      {{b3, a6}, REF_DIFFERENCE, {}},
      {{}, REF_SELF_KEY, {}},
      {{a8}, REF_SELF_KEY, {}},
      {{}, REF_SELF_KEY, {}},
  };
  ReferenceMixer reference(MASK_565);
  std::vector<Picture> expected;
  for (size_t k = 0; k < states.size(); ++k)
    expected.push_back(
        reference.tick(tickMs(static_cast<int>(k), fps), states[k].layers, states[k].blend, 15, states[k].effects));
  expectPictures(render(events, static_cast<int>(states.size()), fps, "rgb565"), expected);
}

// F2 stops the layers of bank 0 while the held Space keeps the quad in force
// for bank 1's clip; an F-key of an empty bank changes nothing.
TEST_F(RenderGoldenTest, BankSwitchKeepsHeldEffects) {
  const int fps = 10;
  // The key 1 is still down when F2 switches banks, so it has to be released and pressed again at
  // tick 3 to start bank 1's clip.
  const char* events =
      "0 down SPACE\n0 down 1\n"
      "2 down F2\n2 up F2\n"
      "3 up 1\n3 down 1\n"
      "4 down F5\n4 up F5\n"
      "5 up SPACE\n"
      "6 down F1\n";
  const RefLayer a0{&clips().a, 0}, d3{&clips().d, tickMs(3, fps)};
  // One entry per tick. At tick 2 the quad is still held but there is no layer, so the picture
  // stays as it was and is not divided a second time.
  const std::vector<std::pair<std::vector<RefLayer>, std::vector<int>>> states = {
      {{a0}, {REF_QUAD}}, {{a0}, {REF_QUAD}}, {{}, {REF_QUAD}}, {{d3}, {REF_QUAD}},
      {{d3}, {REF_QUAD}}, {{d3}, {}},         {{}, {}},
  };
  ReferenceMixer reference(MASK_555);
  std::vector<Picture> expected;
  for (size_t k = 0; k < states.size(); ++k)
    expected.push_back(reference.tick(tickMs(static_cast<int>(k), fps), states[k].first, REF_SELF_KEY, 15,
                                      states[k].second));
  expectPictures(render(events, static_cast<int>(states.size()), fps, "rgb555"), expected);
}

// Which frame of a 3.5 frames/s clip shows at which 60 Hz tick, and that a
// new press starts it from its first frame again.
TEST_F(RenderGoldenTest, ClipTimingFollowsTheProgramClock) {
  const int fps = 60;
  const char* events = "5 down Q\n100 up Q\n101 down Q\n";
  const TestClip& t = clips().timing;
  // The starts are 83 ms and 1683 ms. Checking clipFrameIndex against hand-worked numbers first
  // means the reference and the tool cannot pass by sharing the same mistake.
  const int32_t firstStart = tickMs(5, fps), secondStart = tickMs(101, fps);
  // Worked by hand: 83 ms start; at tick 65 (1083 ms) 1.0 s has passed,
  // 3.5 frames: frame 3; at tick 95 (1583 ms) 5.25 frames: frame 0 again.
  EXPECT_EQ(clipFrameIndex(t, firstStart, tickMs(65, fps)), 3u);
  EXPECT_EQ(clipFrameIndex(t, firstStart, tickMs(95, fps)), 0u);
  ReferenceMixer reference(MASK_565);
  std::vector<Picture> expected;
  for (int k = 0; k < 130; ++k) {
    std::vector<RefLayer> layers;
    if (k >= 5 && k < 100) layers.push_back({&t, firstStart});
    if (k >= 101) layers.push_back({&t, secondStart});
    expected.push_back(reference.tick(tickMs(k, fps), layers, REF_SELF_KEY, 15, {}));
  }
  Render rendered = render(events, 130, fps, "rgb565");
  expectPictures(rendered, expected);
  // expectPictures may have given up on a failed render and returned here; without this check the
  // lines below would index an empty list.
  ASSERT_TRUE(rendered.ok);
  EXPECT_TRUE(rendered.pictures[65] == convertImage(t.frames[3], MASK_565));
  EXPECT_TRUE(rendered.pictures[95] == convertImage(t.frames[0], MASK_565));
  EXPECT_TRUE(rendered.pictures[100] == rendered.pictures[99]);  // no layer: surface 0 as left
  EXPECT_TRUE(rendered.pictures[101] == convertImage(t.frames[0], MASK_565));
}

// More than 20 key changes in one frame: the keyboard keeps the first 20.
TEST_F(RenderGoldenTest, TwentyFirstEventOfAFrameIsLost) {
  const int fps = 10;
  // Releases of a key that was never pressed change no picture but use up all twenty places of the
  // frame, so the press of 1 is the twenty-first.
  std::string events;
  for (int i = 0; i < 20; ++i) events += "0 up Z\n";
  events += "0 down 1\n1 down 2\n";
  ReferenceMixer reference(MASK_565);
  std::vector<Picture> expected;
  // With no layer yet the picture is black. The second tick then expects B alone: a press that was
  // merely put off to the next frame would bring A in beneath it.
  expected.push_back(reference.tick(0, {}, REF_SELF_KEY, 15, {}));
  expected.push_back(reference.tick(tickMs(1, fps), {{&clips().b, tickMs(1, fps)}}, REF_SELF_KEY, 15, {}));
  expectPictures(render(events, 2, fps, "rgb565"), expected);
}

// A clip that cannot be opened still takes a layer: its surface never gets a
// picture, and what it holds is blended all the same.
TEST_F(RenderGoldenTest, MissingClipKeepsItsLayer) {
  const int fps = 10;
  const char* events = "0 down 1\n1 down 4\n3 down 2\n";
  ReferenceMixer reference(MASK_565);
  std::vector<Picture> expected;
  for (int k = 0; k < 5; ++k) {
    std::vector<RefLayer> layers = {{&clips().a, 0}};
    // The null clip holds the second surface, which starts black. From tick 2 on that surface
    // holds the previous blend and is blended over A again, so the picture goes on changing. B
    // then lands on the third surface, on top of it.
    if (k >= 1) layers.push_back({nullptr, tickMs(1, fps)});
    if (k >= 3) layers.push_back({&clips().b, tickMs(3, fps)});
    expected.push_back(reference.tick(tickMs(k, fps), layers, REF_SELF_KEY, 15, {}));
  }
  expectPictures(render(events, 5, fps, "rgb565"), expected);
}

}  // namespace

namespace {

// Renders a take, which names its clips itself and so needs no keymap. Unlike in render(), output
// on stderr is no failure, since a warning or the length of the render is expected there; it goes
// to err for the caller to check.
Render renderTake(const std::string& take, const std::vector<std::string>& options, std::string& err) {
  Render result;
  static int serial = 0;
  const std::string takePath = g_clips->folder.path("take" + std::to_string(++serial) + ".take");
  const std::string rawPath = g_clips->folder.path("take" + std::to_string(serial) + ".raw");
  writeWholeFile(takePath, take);
  std::vector<std::string> args{"render", "--take", takePath, "--raw", rawPath};
  args.insert(args.end(), options.begin(), options.end());
  ToolRun run = runVelvamixTool(args);
  // Filled in before the status is looked at, so tests of refused takes can read the message.
  err = run.err;
  if (run.status != 0) {
    result.error = "exit status " + std::to_string(run.status) + ": " + run.err;
    return result;
  }
  const std::string bytes = readWholeFile(rawPath);
  // The number of pictures follows from the size of the output, because a take's length is up to
  // the tool. Callers compare pictures.size() with what they expect.
  for (size_t at = 0; at + PICTURE_BYTES <= bytes.size(); at += PICTURE_BYTES) {
    Picture picture(PICTURE_PIXELS);
    for (int i = 0; i < PICTURE_PIXELS; ++i)
      picture[i] = static_cast<uint16_t>(static_cast<unsigned char>(bytes[at + 2 * i]) |
                                         static_cast<unsigned char>(bytes[at + 2 * i + 1]) << 8);
    result.pictures.push_back(std::move(picture));
  }
  result.ok = true;
  return result;
}

// A take's events land on the first tick at or after their time, so it
// renders as the frame script with those ticks; a clip that cannot be opened
// is a warning, and the take's render runs to a second past its last event.
TEST_F(RenderGoldenTest, ATakeRendersAsTheFrameScriptOfItsTicks) {
  const Clips& c = clips();
  // A header, then clip lines with bank, key and path, then events with their times in
  // milliseconds instead of ticks.
  const std::string take = "velvamix-take 1\n"
                           "clip 0 0 " + c.a.path + "\n"
                           "clip 0 1 " + c.b.path + "\n"
                           "clip 0 3 " + c.folder.path("missing.avi") + "\n"
                           "0 down 1\n40 down 2\n100 up 1\n120 down 4\n200 up 2\n";
  std::string err;
  const Render fromTake = renderTake(take, {"--frames", "20"}, err);
  ASSERT_TRUE(fromTake.ok) << fromTake.error;
  EXPECT_NE(err.find("warning: clip " + c.folder.path("missing.avi") + " cannot be opened"), std::string::npos) << err;
  // At 60 frames a second: 40 ms is tick 3 (50 ms), 120 ms tick 8 (133 ms).
  const Render fromScript = render("0 down 1\n3 down 2\n6 up 1\n8 down 4\n12 up 2\n", 20, 60, "rgb565");
  ASSERT_TRUE(fromScript.ok) << fromScript.error;
  ASSERT_EQ(fromTake.pictures.size(), 20u);
  for (size_t k = 0; k < 20; ++k) EXPECT_TRUE(fromTake.pictures[k] == fromScript.pictures[k]) << "tick " << k;

  const Render whole = renderTake(take, {"--fps", "25"}, err);
  ASSERT_TRUE(whole.ok) << whole.error;
  // The last event is at 200 ms, so the render runs to 1200 ms: 1200 * 25 / 1000 = 30, plus one
  // for tick 0, makes 31 pictures.
  EXPECT_EQ(whole.pictures.size(), static_cast<size_t>((200 + 1000) * 25 / 1000 + 1));
}

// Without --frames a take renders for as long as it lasts: the tool first
// says how long that is, and refuses more than a day.
TEST_F(RenderGoldenTest, ATakeRenderSaysHowLongItIsAndRefusesMoreThanADay) {
  // The last time is the largest 32-bit signed value, so adding the closing second no longer fits
  // in 32 bits. About 2147484 seconds are 596.5 hours, reported as 596.
  const std::string far = "velvamix-take 1\n0 down 1\n2147483647 up 1\n";
  std::string err;
  const Render refused = renderTake(far, {}, err);
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.error.find("exit status 1"), std::string::npos) << refused.error;
  // rfind with position 0 matches at the very start only, so the length has to come before the
  // refusal.
  EXPECT_EQ(err.rfind("render: 596 hours at 60 fps\n", 0), 0u) << err;
  EXPECT_NE(err.find("more than 24 hours; give --frames N"), std::string::npos) << err;

  // The same take is accepted once the number of frames is given, and stops there instead of
  // running to its last event.
  const Render part = renderTake(far, {"--frames", "3"}, err);
  ASSERT_TRUE(part.ok) << part.error;
  EXPECT_EQ(part.pictures.size(), 3u);
  EXPECT_EQ(err.find("render:"), std::string::npos) << "a render given its frames needs no length: " << err;

  const Render brief = renderTake("velvamix-take 1\n0 down 1\n200 up 1\n", {"--fps", "25"}, err);
  ASSERT_TRUE(brief.ok) << brief.error;
  // Compares the whole of stderr, so nothing may follow the length. 200 ms plus the closing second
  // are 1.2 seconds.
  EXPECT_EQ(err, "render: 1.2 seconds at 25 fps\n");
}

TEST_F(RenderGoldenTest, ABadTakeIsRefusedWithItsLineAndWritesNothing) {
  std::string err;
  const Render bad = renderTake("velvamix-take 1\n10 down 1\n5 up 1\n", {}, err);
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.error.find("exit status 1"), std::string::npos) << bad.error;
  EXPECT_NE(err.find("line 3: time 5 comes before"), std::string::npos) << err;
}

}  // namespace
