/*
 * Runs the application's full-screen display against in-memory display, keyboard and clip backends
 * and checks what is built, shown and given back. A test arranges failures, pixel format or clips
 * first, because enterFullScreen makes the display, the flip chain, the surfaces, the mixer and
 * the keyboard in one go. Keys then go into the input backend, and idle, frameTick or
 * performancePass turns them into a picture that the display backend counts and keeps for
 * comparison. Leaving must bring the backend's live counts back to zero, even after a set-up that
 * stopped halfway.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "display_fixture.h"
#include "perform/dik_codes.h"
#include "perform/keyboard_input.h"
#include "platform/pacing_clock.h"
#include "platform/services.h"
#include "platform/surface.h"
#include "video/mixer.h"

using platform::memory::DisplayStep;

namespace {

// One display failure and the state expected after it. The failures are armed before
// enterFullScreen and the flags compared right after it; modeWidth is read only when pictures are
// drawn, so rows that draw nothing leave it 0.
struct FailureRow {
  const char* name;
  std::vector<DisplayStep> failing;
  // Counted from one: 1 makes the first layer surface fail, 3 the third layer and 6 the last
  // trail, since layers are made before trails.
  int failSurfaceAfter;  // 0: none
  bool fullScreen;
  bool surfacesCreated;
  bool messageBox;
  int modeWidth;  // of the back buffer when full screen is reached
};

// GoogleTest finds this through argument-dependent lookup and prints the row's name when a case
// fails, instead of its raw bytes.
void PrintTo(const FailureRow& row, std::ostream* out) { *out << row.name; }

class DisplayFailureTest : public DisplayFixture, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(DisplayFailureTest, EnterDrawsOnlyWhenEverythingIsInPlaceAndLeaveGivesAllBack) {
  const FailureRow& row = GetParam();
  for (DisplayStep step : row.failing) display.failStep(step);
  if (row.failSurfaceAfter) display.failSurfaceAfter(row.failSurfaceAfter);

  // The result is 1 in every row, so it does not tell success from failure; fullScreen and
  // surfacesCreated do.
  EXPECT_EQ(app().enterFullScreen(), 1);
  EXPECT_EQ(app().fullScreen, row.fullScreen);
  EXPECT_EQ(app().surfacesCreated, row.surfacesCreated);
  // The mixer and the keyboard are set up whatever the display did.
  ASSERT_TRUE(app().mixer);
  EXPECT_EQ(app().mixer->keymap, &keymap());
  EXPECT_EQ(app().mixer->layerSurfaces, &app().layerSurfaces);
  EXPECT_EQ(app().mixer->trailSurfaces, &app().trailSurfaces);
  EXPECT_TRUE(keymap().keyboard);

  // ASSERT rather than EXPECT, because shown[0] is read below and must exist.
  ASSERT_EQ(boxes.shown.size(), row.messageBox ? 1u : 0u);
  if (row.messageBox) {
    EXPECT_EQ(boxes.shown[0].text, "フルスクリーンにできません");
    EXPECT_EQ(boxes.shown[0].caption, "DirectDrawエラー");
    EXPECT_EQ(boxes.shown[0].icon, platform::MessageIcon::Exclamation);
    EXPECT_EQ(boxes.shown[0].buttons, platform::MessageButtons::Ok);
    EXPECT_EQ(boxes.shown[0].owner, &window);
  }

  for (int i = 0; i < 3; ++i) EXPECT_EQ(app().idle(), 1);
  // Both flags are needed. ExclusiveRefused has surfaces without full screen, NoFirstLayer has
  // full screen without surfaces, and in both the three idle calls must present 0 pictures;
  // AllWell presents 3.
  bool draws = row.fullScreen && row.surfacesCreated;
  EXPECT_EQ(display.presentCount(), draws ? 3 : 0);
  if (draws) {
    ASSERT_NE(display.lastFrame(), nullptr);
    EXPECT_EQ(display.lastFrame()->width, row.modeWidth);
  }

  // From here on the expectations are the same for every row: leaving clears the pointers and
  // flags however far the set-up came.
  EXPECT_EQ(app().leaveFullScreen(), 1);
  EXPECT_FALSE(keymap().keyboard);
  EXPECT_FALSE(app().mixer);
  EXPECT_FALSE(app().fullScreen);
  EXPECT_FALSE(app().surfacesCreated);
  EXPECT_FALSE(app().primarySurface);
  EXPECT_EQ(app().backBuffer, nullptr);
  EXPECT_FALSE(app().directDraw);
  EXPECT_EQ(app().directDraw2, nullptr);
  for (auto& s : app().layerSurfaces) EXPECT_FALSE(s);
  for (auto& s : app().trailSurfaces) EXPECT_FALSE(s);
  // A null pointer in the application does not prove that the object was released, so the
  // backend's own counts of living objects are checked too.
  EXPECT_EQ(display.liveDisplays(), 0);
  EXPECT_EQ(display.livePrimaries(), 0);
}

// The columns follow the field order of FailureRow. Several rows come in pairs that show a
// fallback: without the 320 mode the 640 mode is taken, and only losing both ends full screen;
// likewise a refused PrimaryVideo is survived unless PrimarySystem fails as well.
const FailureRow FAILURE_ROWS[] = {
    {"AllWell", {}, 0, true, true, false, 320},
    {"NoDisplayObject", {DisplayStep::Create}, 0, false, false, false, 0},
    {"NoSecondInterface", {DisplayStep::QueryDisplay2}, 0, false, false, false, 0},
    // A refused normal level fails creation, yet the object is there for the rest.
    {"NormalLevelRefused", {DisplayStep::CooperativeNormal}, 0, true, true, false, 320},
    {"ExclusiveRefused", {DisplayStep::CooperativeExclusive}, 0, false, true, true, 0},
    {"No320Mode", {DisplayStep::DisplayMode320}, 0, true, true, false, 640},
    {"NoMode", {DisplayStep::DisplayMode320, DisplayStep::DisplayMode640}, 0, false, true, false, 0},
    {"NoVideoMemory", {DisplayStep::PrimaryVideo}, 0, true, true, false, 320},
    {"NoPrimary", {DisplayStep::PrimaryVideo, DisplayStep::PrimarySystem}, 0, false, true, false, 0},
    {"NoBackBuffer", {DisplayStep::BackBuffer}, 0, false, true, false, 0},
    {"NoFirstLayer", {}, 1, true, false, false, 0},
    {"NoThirdLayer", {}, 3, true, false, false, 0},
    {"NoLastTrail", {}, 6, true, false, false, 0},
};

// GoogleTest builds the test names from the row names, so these must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rows, DisplayFailureTest, ::testing::ValuesIn(FAILURE_ROWS),
                         [](const ::testing::TestParamInfo<FailureRow>& info) { return info.param.name; });

TEST_F(DisplayFixture, EnterMakesTheDisplayInOrderOnTheFullScreenWindow) {
  app().enterFullScreen();
  // The six equal surface calls at the end are three layers followed by three trails. The whole
  // list is compared, so an extra, missing or reordered call fails the test.
  std::vector<std::string> expected = {
      "create", "query display2", "cooperative normal", "cooperative exclusive", "mode 320x240x16",
      "primary video", "back buffer", "surface 320x240", "surface 320x240", "surface 320x240",
      "surface 320x240", "surface 320x240", "surface 320x240"};
  EXPECT_EQ(display.calls(), expected);
  EXPECT_EQ(display.lastWindow(), &window);
  // Walks both arrays in one loop: i = 2 is the last layer, and i = 4 is trailSurfaces[1].
  for (int i = 0; i < 6; ++i) {
    platform::Surface* s = i < 3 ? app().layerSurfaces[i].get() : app().trailSurfaces[i - 3].get();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width(), 320);
    EXPECT_EQ(s->height(), 240);
    // The pitch is in bytes: 320 pixels of 2 bytes each make 640.
    EXPECT_EQ(s->pitch(), 640);
    EXPECT_EQ(s->greenMask(), platform::GREEN_MASK_565);
  }
  // The array has more slots than enterFullScreen fills; those from 3 on must stay empty.
  for (int i = 3; i < SURFACE_SLOTS; ++i) EXPECT_FALSE(app().layerSurfaces[i]);
  // The keyboard is the last thing made, with the program's instance and window.
  EXPECT_EQ(input.lastInstance(), &instanceTag);
  ASSERT_NE(input.keyboard(), nullptr);
  EXPECT_EQ(input.keyboard()->window(), &window);
  EXPECT_TRUE(input.keyboard()->acquired());
}

// The third creation fails, so layers 0 and 1 exist while layer 2 and the trails do not. Leaving
// must free such a partial set although surfacesCreated was never set.
TEST_F(DisplayFixture, SurfacesMadeBeforeAFailureAreGivenBackAtLeave) {
  display.failSurfaceAfter(3);
  app().enterFullScreen();
  EXPECT_TRUE(app().layerSurfaces[0]);
  EXPECT_TRUE(app().layerSurfaces[1]);
  EXPECT_FALSE(app().layerSurfaces[2]);
  EXPECT_FALSE(app().trailSurfaces[0]);
  app().leaveFullScreen();
  EXPECT_FALSE(app().layerSurfaces[0]);
  EXPECT_FALSE(app().layerSurfaces[1]);
}

// The raw pointers are kept from before the second calls, so a rebuild would show up even if the
// flags looked the same. A result of 0 means that nothing was done.
TEST_F(DisplayFixture, SecondSetUpCallsDoNothingWhileTheirFlagIsSet) {
  app().enterFullScreen();
  platform::PrimarySurface* primary = app().primarySurface.get();
  platform::Surface* layer0 = app().layerSurfaces[0].get();
  display.clearCalls();
  EXPECT_EQ(app().setFullScreenMode(), 0);
  EXPECT_EQ(app().createSurfaces(3), 0);
  EXPECT_TRUE(display.calls().empty());
  EXPECT_EQ(app().primarySurface.get(), primary);
  EXPECT_EQ(app().layerSurfaces[0].get(), layer0);
}

TEST_F(DisplayFixture, EnteringAgainBuildsEverythingAfreshAndLeavingTwiceDoesNoHarm) {
  app().enterFullScreen();
  // Marks the old surface, so that reading 0 at the same spot after entering again shows that it
  // was not reused.
  app().layerSurfaces[0]->setPixel(5, 5, 0x1234);
  app().idle();
  app().leaveFullScreen();
  EXPECT_EQ(app().leaveFullScreen(), 1);
  EXPECT_EQ(app().releaseDisplay(), 1);

  app().enterFullScreen();
  EXPECT_EQ(display.displaysCreated(), 2);
  EXPECT_EQ(display.liveDisplays(), 1);
  EXPECT_TRUE(app().fullScreen);
  EXPECT_TRUE(app().surfacesCreated);
  EXPECT_EQ(app().layerSurfaces[0]->pixel(5, 5), 0);  // a new, black surface
  EXPECT_EQ(input.keyboardsCreated(), 2);
  EXPECT_EQ(input.keyboardsDestroyed(), 1);
  app().idle();
  // The count runs on across performances: one picture before the first leave and one after the
  // second enter.
  EXPECT_EQ(display.presentCount(), 2);
  app().leaveFullScreen();
  app().leaveFullScreen();
  EXPECT_EQ(display.liveDisplays(), 0);
  EXPECT_EQ(input.keyboardsDestroyed(), 2);
  EXPECT_EQ(input.systemsDestroyed(), 2);
}

TEST_F(DisplayFixture, EnteringWhileInAPerformanceKeepsItGoingAndLeavingGivesEverythingBack) {
  app().enterFullScreen();
  app().enterFullScreen();  // a new display object; the flip chain and surfaces stay
  EXPECT_EQ(display.displaysCreated(), 2);
  EXPECT_EQ(display.liveDisplays(), 1);
  EXPECT_EQ(app().idle(), 1);
  EXPECT_EQ(display.presentCount(), 1);
  app().leaveFullScreen();
  EXPECT_EQ(display.liveDisplays(), 0);
  EXPECT_EQ(display.livePrimaries(), 0);
  // The number of keyboards made is left open here; what matters is that each one made was also
  // destroyed.
  EXPECT_EQ(input.keyboardsCreated(), input.keyboardsDestroyed());
}

// With nothing to draw, idle still returns 1 while frameTick returns 0, so only the latter tells
// whether a picture was shown.
TEST_F(DisplayFixture, ReleasingWhenNothingExistsIsHarmless) {
  EXPECT_EQ(app().releaseDisplay(), 1);
  EXPECT_EQ(app().leaveFullScreen(), 1);
  EXPECT_EQ(app().idle(), 1);
  EXPECT_EQ(app().frameTick(), 0);
  EXPECT_EQ(display.presentCount(), 0);
}

TEST_F(DisplayFixture, WithoutADisplayBackendNothingIsDrawnAndNothingBreaks) {
  // Copies the services in force and takes away the display alone, so the keyboard, clips and
  // message boxes go on working. The narrower scope ends with the test body, before TearDown
  // destroys the application.
  platform::Services withoutDisplay = platform::services();
  withoutDisplay.display = nullptr;
  platform::ScopedServices installed(withoutDisplay);
  EXPECT_EQ(app().enterFullScreen(), 1);
  EXPECT_FALSE(app().fullScreen);
  EXPECT_FALSE(app().surfacesCreated);
  EXPECT_EQ(app().frameTick(), 0);
  app().leaveFullScreen();
}

TEST_F(DisplayFixture, FrameTickNeedsLayerZeroBackBufferAndPrimary) {
  app().enterFullScreen();
  // Taken away after a complete set-up, so surfacesCreated is still set; frameTick has to look at
  // the pointer itself and return 0.
  app().layerSurfaces[0].reset();
  EXPECT_EQ(app().frameTick(), 0);
  EXPECT_EQ(display.presentCount(), 0);
}

TEST_F(DisplayFixture, WithNoLayerPlayingSurfaceZeroIsPresentedUnchanged) {
  app().enterFullScreen();
  // The pattern gives neighbouring pixels different values, so a shifted or swapped picture is
  // noticed. The cast lets large values wrap: the last pixel is 319 * 7 + 239 * 331 = 81342,
  // stored as 15806.
  platform::Surface& layer0 = *app().layerSurfaces[0];
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) layer0.setPixel(x, y, static_cast<uint16_t>(x * 7 + y * 331));
  // Layer surface 1 is filled with white, so any use of it would spoil the comparison with surface
  // 0.
  app().layerSurfaces[1]->colorFill(0xFFFF);
  input.keyDown(DIK_SPACE);  // a held effect does nothing without a layer
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(app().frameTick(), 1);
    const platform::memory::PresentedFrame* shown = display.lastFrame();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->width, 320);
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) ASSERT_EQ(shown->at(x, y), layer0.pixel(x, y)) << x << "," << y;
    // Comparing the frame with surface 0 would miss a change made to both, so one pixel is checked
    // against the formula: 119 + 993 = 1112.
    EXPECT_EQ(layer0.pixel(17, 3), static_cast<uint16_t>(17 * 7 + 3 * 331));
  }
}

TEST_F(DisplayFixture, In640ModeEveryPixelIsDoubledBothWays) {
  // Refusing the 320 mode is what brings the application to 640x480; it must be armed before
  // entering.
  display.failStep(DisplayStep::DisplayMode320);
  app().enterFullScreen();
  ASSERT_TRUE(app().fullScreen);
  EXPECT_EQ(app().backBuffer->width(), 640);
  EXPECT_EQ(app().backBuffer->height(), 480);
  platform::Surface& layer0 = *app().layerSurfaces[0];
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) layer0.setPixel(x, y, static_cast<uint16_t>((x << 8) ^ y ^ 0x5A5A));
  app().frameTick();
  const platform::memory::PresentedFrame* shown = display.lastFrame();
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->width, 640);
  ASSERT_EQ(shown->height, 480);
  // Integer division maps a 2x2 block to one source pixel: (10, 6), (11, 6), (10, 7) and (11, 7)
  // all show layer pixel (5, 3).
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(shown->at(x, y), layer0.pixel(x / 2, y / 2)) << x << "," << y;
}

// Key-to-picture: what was struck before a tick acts on that tick's picture.
struct FormatRow {
  uint32_t greenMask;
  uint16_t red;  // pure red in that format
};

void PrintTo(const FormatRow& row, std::ostream* out) { *out << std::hex << row.greenMask; }

class KeyToPictureTest : public DisplayFixture, public ::testing::WithParamInterface<FormatRow> {};

TEST_P(KeyToPictureTest, AKeyStruckBeforeATickShowsOnThatTick) {
  // Set before entering, because the surfaces take their pixel format when they are made.
  display.setGreenMask(GetParam().greenMask);
  putSolidClip(DIK_Q, 255, 0, 0);
  app().enterFullScreen();
  EXPECT_EQ(app().layerSurfaces[0]->greenMask(), GetParam().greenMask);
  app().frameTick();
  EXPECT_EQ(display.lastFrame()->at(100, 100), 0);

  input.keyDown(DIK_Q);
  app().frameTick();
  EXPECT_EQ(display.lastFrame()->greenMask, GetParam().greenMask);
  // Opposite corners are read, so a picture that covers only part of the screen fails.
  EXPECT_EQ(display.lastFrame()->at(0, 0), GetParam().red);
  EXPECT_EQ(display.lastFrame()->at(319, 239), GetParam().red);

  // Pressed and released between two ticks: both act within the one tick,
  // so the layer has come and gone and surface 0 keeps the clip's picture.
  input.keyUp(DIK_Q);
  app().frameTick();
  EXPECT_EQ(keymap().layerCount, 0u);
  EXPECT_EQ(display.lastFrame()->at(10, 10), GetParam().red);
  app().leaveFullScreen();
}

// Full red is 31 in five bits. RGB565 has it above 11 lower bits, 31 << 11 = 0xF800; RGB555 above
// 10, 31 << 10 = 0x7C00.
INSTANTIATE_TEST_SUITE_P(Formats, KeyToPictureTest,
                         ::testing::Values(FormatRow{platform::GREEN_MASK_565, 0xF800},
                                           FormatRow{platform::GREEN_MASK_555, 0x7C00}),
                         [](const ::testing::TestParamInfo<FormatRow>& info) {
                           return info.param.greenMask == platform::GREEN_MASK_555 ? std::string("RGB555")
                                                                                   : std::string("RGB565");
                         });

TEST_F(DisplayFixture, TheTopLayerOfTheStackIsPresented) {
  putSolidClip(DIK_Q, 255, 0, 0);
  putSolidClip(DIK_W, 0, 0, 255);
  app().enterFullScreen();
  input.keyDown(DIK_Q);
  input.keyDown(DIK_W);
  input.keyDown(DIK_LMENU);  // difference: red and blue make magenta
  app().frameTick();
  EXPECT_EQ(keymap().layerCount, 2u);
  EXPECT_EQ(app().mixer->resultCount, 2u);
  // With two layers the result of the upper one lies in layer surface 1, and that is the one
  // presented. The difference of 0xF800 and 0x001F is 0xF81F.
  EXPECT_EQ(display.lastFrame()->at(50, 60), app().layerSurfaces[1]->pixel(50, 60));
  EXPECT_EQ(display.lastFrame()->at(50, 60), 0xF81F);
}

}  // namespace

// One pass as the event loop runs it.
TEST_F(DisplayFixture, APassTakesItsEventsBeforeThePictureThatCountsThem) {
  putSolidClip(DIK_Q, 0, 0, 255);
  app().enterFullScreen();
  int takes = 0;
  EXPECT_EQ(app().performancePass([&] {
    ++takes;
    // Still 0 inside the callback, which proves that the events are taken before the pass draws.
    EXPECT_EQ(display.presentCount(), 0);
    input.keyDown(DIK_Q);
  }),
            1);
  EXPECT_EQ(takes, 1);
  EXPECT_EQ(display.presentCount(), 1);
  // ASSERT guards the read of layerList[0] below.
  ASSERT_EQ(keymap().layerCount, 1u);
  EXPECT_EQ(keymap().layerList[0], DIK_Q);
  app().leaveFullScreen();
}

// A pacing clock on which a key comes in from the window system while the
// tick waits.
class KeyDuringTheWait : public platform::ManualPacingClock {
 public:
  // Lets the base class do the wait first, then hands over the key. The reset makes it arrive
  // once, however many sleeps follow.
  void sleepUs(int64_t us) override {
    ManualPacingClock::sleepUs(us);
    if (arrives) arrived.push_back(*arrives);
    arrives.reset();
  }
  std::optional<uint8_t> arrives;
  std::vector<uint8_t> arrived;  // in the window system, until the pass takes its events
};

TEST_F(DisplayFixture, AKeyThatComesDuringTheWaitIsInThePictureOfThatPass) {
  KeyDuringTheWait pacing;
  // Only the pacing clock is replaced. The fixture's display, input and clips must stay in force,
  // as the rest of the test uses them.
  platform::ScopedServices paced(platform::servicesWith({.pacingClock = &pacing}));
  putSolidClip(DIK_Q, 0, 0, 255);
  app().enterFullScreen();
  ASSERT_TRUE(app().paced());
  // Plays the event loop: a key reaches the input backend only when the pass asks for its events,
  // not at the moment it arrived.
  auto takeEvents = [&] {
    for (uint8_t code : pacing.arrived) input.keyDown(code);
    pacing.arrived.clear();
  };
  app().performancePass(takeEvents);  // the first tick is due at once
  EXPECT_EQ(pacing.sleeps, 0);
  EXPECT_EQ(keymap().layerCount, 0u);

  pacing.arrives = DIK_Q;
  app().performancePass(takeEvents);
  // The second pass has to wait, and the key comes in during that one sleep. It can be in this
  // picture only if the events are taken after the wait, not before.
  EXPECT_EQ(pacing.sleeps, 1);
  ASSERT_EQ(keymap().layerCount, 1u);
  EXPECT_EQ(display.presentCount(), 2);
  ASSERT_NE(display.lastFrame(), nullptr);
  EXPECT_EQ(display.lastFrame()->at(50, 60), 0x001F);
  app().leaveFullScreen();
}

// The callback runs in both passes, with and without a performance. In the second one it ends the
// performance itself, so the pass must look again before drawing instead of using surfaces that
// are gone.
TEST_F(DisplayFixture, APassWithoutAPerformanceOrWhoseEventsEndItShowsNothing) {
  int takes = 0;
  EXPECT_EQ(app().performancePass([&] { ++takes; }), 1);  // in the editor
  app().enterFullScreen();
  EXPECT_EQ(app().performancePass([&] {
    ++takes;
    app().leaveFullScreen();  // the full-screen window's close
  }),
            1);
  EXPECT_EQ(takes, 2);
  EXPECT_EQ(display.presentCount(), 0);
  EXPECT_EQ(app().shownSurface(), nullptr);
}
