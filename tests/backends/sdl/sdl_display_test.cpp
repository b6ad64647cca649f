/*
 * Checks the SDL display and input layer: scancodes to DIK codes, 16-bit pixels widened and
 * scaled, the renderer path chosen from plain facts, and then the whole layer with a window on
 * SDL's dummy driver. The window tests share one fixture: a test adjusts options, calls start() to
 * build backend, services and window, and enters full screen through the app. Input goes in as SDL
 * events, which do nothing until pumpEvents() hands them on, and comes out through a frame tick or
 * a direct keyboard read. Pictures are checked by reading back the presented pixels. TearDown
 * takes it all apart in the opposite direction.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include <SDL.h>

#include "backends/sdl/integer_scaler.h"
#include "backends/sdl/renderer_choice.h"
#include "backends/sdl/sdl_display.h"
#include "backends/sdl/sdl_events.h"
#include "backends/sdl/sdl_full_screen_window.h"
#include "backends/sdl/sdl_keyboard.h"
#include "backends/sdl/sdl_scancodes.h"
#include "../../app/display_fixture.h"
#include "perform/dik_codes.h"
#include "perform/keyboard_input.h"
#include "platform/services.h"

using platform::sdl::dikForScancode;

namespace {

TEST(SdlScancodes, ThePerformanceKeysHaveTheirDikCodes) {
  struct Row {
    SDL_Scancode scancode;
    uint8_t dik;
  };
  const Row rows[] = {
      {SDL_SCANCODE_1, DIK_1}, {SDL_SCANCODE_0, DIK_0}, {SDL_SCANCODE_Q, DIK_Q}, {SDL_SCANCODE_P, DIK_P},
      {SDL_SCANCODE_A, DIK_A}, {SDL_SCANCODE_SEMICOLON, DIK_SEMICOLON}, {SDL_SCANCODE_Z, DIK_Z},
      {SDL_SCANCODE_SLASH, DIK_SLASH}, {SDL_SCANCODE_LCTRL, DIK_LCONTROL}, {SDL_SCANCODE_RCTRL, DIK_RCONTROL},
      {SDL_SCANCODE_LALT, DIK_LMENU}, {SDL_SCANCODE_RALT, DIK_RMENU}, {SDL_SCANCODE_LSHIFT, DIK_LSHIFT},
      {SDL_SCANCODE_RSHIFT, DIK_RSHIFT}, {SDL_SCANCODE_SPACE, DIK_SPACE}, {SDL_SCANCODE_INSERT, DIK_INSERT},
      {SDL_SCANCODE_DELETE, DIK_DELETE}, {SDL_SCANCODE_RETURN, DIK_RETURN}, {SDL_SCANCODE_PAGEUP, DIK_PRIOR},
      {SDL_SCANCODE_PAGEDOWN, DIK_NEXT}, {SDL_SCANCODE_HOME, DIK_HOME}, {SDL_SCANCODE_END, DIK_END},
      {SDL_SCANCODE_UP, DIK_UP}, {SDL_SCANCODE_DOWN, DIK_DOWN}, {SDL_SCANCODE_LEFT, DIK_LEFT},
      {SDL_SCANCODE_RIGHT, DIK_RIGHT}, {SDL_SCANCODE_CAPSLOCK, DIK_CAPITAL}, {SDL_SCANCODE_F1, DIK_F1},
      {SDL_SCANCODE_F10, DIK_F10}, {SDL_SCANCODE_F11, DIK_F11}, {SDL_SCANCODE_F12, DIK_F12},
      {SDL_SCANCODE_ESCAPE, DIK_ESCAPE}, {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER},
      {SDL_SCANCODE_KP_DIVIDE, DIK_DIVIDE}, {SDL_SCANCODE_KP_0, DIK_NUMPAD0}, {SDL_SCANCODE_LGUI, DIK_LWIN},
      {SDL_SCANCODE_APPLICATION, DIK_APPS}, {SDL_SCANCODE_NONUSBACKSLASH, DIK_OEM_102},
      {SDL_SCANCODE_PRINTSCREEN, DIK_SYSRQ}, {SDL_SCANCODE_PAUSE, DIK_PAUSE},
  };
  // The scancode's name goes into the failure message, since the loop would otherwise give no hint
  // of which row broke.
  for (const Row& row : rows) EXPECT_EQ(dikForScancode(row.scancode), row.dik) << SDL_GetScancodeName(row.scancode);
  // 0 means no DIK code. It must also come back for values outside the scancode range: -1 lies
  // just below it and SDL_NUM_SCANCODES just past its end, so a plain table lookup without a range
  // check would read out of bounds here.
  EXPECT_EQ(dikForScancode(SDL_SCANCODE_UNKNOWN), 0);
  EXPECT_EQ(dikForScancode(SDL_SCANCODE_F24), 0);
  EXPECT_EQ(dikForScancode(static_cast<SDL_Scancode>(-1)), 0);
  EXPECT_EQ(dikForScancode(static_cast<SDL_Scancode>(SDL_NUM_SCANCODES)), 0);
}

// Goes the opposite way to the table above: for each panel key it tries the entire scancode range
// and adds up the matches. A sum of 0 means a panel key that cannot be played, and 2 or more means
// two physical keys that trigger the same one.
TEST(SdlScancodes, EveryPanelKeyIsReachableFromExactlyOneKey) {
  for (int index = 0; index < KEYS_PER_BANK; ++index) {
    uint8_t code = Keymap::keyCodeForIndex(index);
    int found = 0;
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) found += dikForScancode(static_cast<SDL_Scancode>(s)) == code;
    EXPECT_EQ(found, 1) << "panel key " << index;
  }
}

TEST(IntegerScaler, WidensByRepeatingTopBitsAndMakesWholeBlocks) {
  using platform::sdl::widenPixel;
  EXPECT_EQ(widenPixel(0x0000, platform::GREEN_MASK_565), 0xFF000000u);
  EXPECT_EQ(widenPixel(0xFFFF, platform::GREEN_MASK_565), 0xFFFFFFFFu);
  EXPECT_EQ(widenPixel(0x7FFF, platform::GREEN_MASK_555), 0xFFFFFFFFu);
  EXPECT_EQ(widenPixel(0xFFFF, platform::GREEN_MASK_555), 0xFFFFFFFFu);  // bit 15 belongs to no channel
  // Six bits become eight by shifting left two and filling the gap with the top two bits: 000001
  // gives 00000100, which is 0x04. Full scale still reaches 0xFF, because 111111 is filled with
  // 11.
  EXPECT_EQ(widenPixel(0x0020, platform::GREEN_MASK_565), 0xFF000400u);  // green 1 of 63
  // Five-bit 16 is 10000 and widens to 10000100 (0x84), while six-bit 32 is 100000 and widens to
  // 10000010 (0x82). A mid grey therefore differs slightly between channels in 565, but not in 555
  // on the next line.
  EXPECT_EQ(widenPixel(0x8410, platform::GREEN_MASK_565), 0xFF848284u);  // 16, 32, 16
  EXPECT_EQ(widenPixel(0x4210, platform::GREEN_MASK_555), 0xFF848484u);

  // 3x2 pixels by 3, into a destination with a wider pitch.
  const uint16_t src[2][4] = {{0xF800, 0x07E0, 0x001F, 0}, {0xFFFF, 0x0000, 0xF81F, 0}};
  // Ten pixels per row for a picture nine wide, so that one column is left over to catch writes
  // past the right edge.
  const int pitch = 10 * 4;
  // The filler 0xAB is a value no expected pixel consists of, so an untouched pixel reads
  // 0xABABABAB.
  std::vector<uint8_t> dst(static_cast<size_t>(pitch) * 6, 0xAB);
  // The source pitch is 8 bytes, four pixels, of which three belong to the picture. Taking the
  // width for the pitch would read the padding as the start of the second row.
  platform::sdl::scaleToXrgb8888(reinterpret_cast<const uint8_t*>(src), 8, 3, 2, platform::GREEN_MASK_565, 3,
                                 dst.data(), pitch);
  // The pitch is in bytes, so the row offset is added before the cast and x is counted in pixels
  // after it.
  auto at = [&](int x, int y) { return reinterpret_cast<const uint32_t*>(dst.data() + y * pitch)[x]; };
  for (int y = 0; y < 6; ++y) {
    // Integer division finds the source pixel of each block: (4, 5) comes from column 1 of row 1,
    // the black one.
    for (int x = 0; x < 9; ++x) EXPECT_EQ(at(x, y), widenPixel(src[y / 3][x / 3], platform::GREEN_MASK_565));
    EXPECT_EQ(at(9, y), 0xABABABABu);  // past the picture: untouched
  }
}

// Exercises the decision on facts alone, with no window or GL context, so that drivers absent from
// the test machine can be covered.
TEST(RendererChoice, ASoftwareRasteriserOrARequestTakesTheSoftwarePathAndAGpuKeepsItsRenderer) {
  using platform::sdl::RendererPath;
  const std::string llvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
  struct Row {
    const char* what;
    platform::sdl::RendererFacts facts;
    RendererPath path;
  };
  // Fields a row leaves out keep their defaults. Together the rows fix the precedence: a named
  // driver settles the matter before the GL string is looked at, so llvmpipe stays accelerated
  // when opengl was requested. Missing facts lead to the accelerated path, and the word LLVM alone
  // does not make a renderer a software one.
  const Row rows[] = {
      {"llvmpipe", {.videoDriver = "x11", .driverName = "opengl", .glRenderer = llvmpipe}, RendererPath::Software},
      {"softpipe", {.videoDriver = "x11", .driverName = "opengl", .glRenderer = "softpipe"}, RendererPath::Software},
      {"swrast", {.videoDriver = "x11", .driverName = "opengl", .glRenderer = "Software Rasterizer"},
       RendererPath::Software},
      {"llvmpipe on GLES", {.videoDriver = "x11", .driverName = "opengles2", .glRenderer = llvmpipe},
       RendererPath::Software},
      {"GL on a software Vulkan",
       {.videoDriver = "x11", .driverName = "opengl", .glRenderer = "zink (" + llvmpipe + ")"},
       RendererPath::Software},
      {"a GPU whose string names LLVM",
       {.videoDriver = "x11",
        .driverName = "opengl",
        .glRenderer = "AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49)"},
       RendererPath::Accelerated},
      {"a GPU", {.videoDriver = "x11", .driverName = "opengl", .glRenderer = "NVIDIA GeForce GTX 1650/PCIe/SSE2"},
       RendererPath::Accelerated},
      {"a GPU on GLES",
       {.videoDriver = "x11", .driverName = "opengles2", .glRenderer = "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"},
       RendererPath::Accelerated},
      // SDL 2 shows a software renderer's picture on Wayland through GL only.
      {"llvmpipe on Wayland", {.videoDriver = "wayland", .driverName = "opengl", .glRenderer = llvmpipe},
       RendererPath::Accelerated},
      {"SDL_RENDER_DRIVER=software", {.requestedDriver = "software", .videoDriver = "x11"}, RendererPath::Software},
      {"SDL_RENDER_DRIVER=SOFTWARE", {.requestedDriver = "SOFTWARE", .videoDriver = "x11"}, RendererPath::Software},
      {"SDL_RENDER_DRIVER=software on Wayland", {.requestedDriver = "software", .videoDriver = "wayland"},
       RendererPath::Software},
      {"the options ask", {.softwareAsked = true, .videoDriver = "x11"}, RendererPath::Software},
      {"a driver named is kept",
       {.requestedDriver = "opengl", .videoDriver = "x11", .driverName = "opengl", .glRenderer = llvmpipe},
       RendererPath::Accelerated},
      {"nothing known yet", {.videoDriver = "x11"}, RendererPath::Accelerated},
      {"a GL string that cannot be read", {.videoDriver = "x11", .driverName = "opengl"}, RendererPath::Accelerated},
      {"a renderer without GL", {.videoDriver = "x11", .driverName = "vulkan"}, RendererPath::Accelerated},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(platform::sdl::chooseRendererPath(row.facts) == RendererPath::Software, row.path == RendererPath::Software)
        << row.what;
  }
  // Only where the window system shows the framebuffer is SDL told to leave GL out of it.
  EXPECT_TRUE(platform::sdl::showsFramebufferItself("x11"));
  // The fixture below runs on this driver, and the test of SDL_RENDER_DRIVER relies on this answer
  // when it expects the framebuffer hint to be "0".
  EXPECT_TRUE(platform::sdl::showsFramebufferItself("dummy"));
  EXPECT_FALSE(platform::sdl::showsFramebufferItself("wayland"));
  EXPECT_FALSE(platform::sdl::showsFramebufferItself("KMSDRM"));
  EXPECT_FALSE(platform::sdl::showsFramebufferItself(""));
}

// The real SDL layer on a display without a screen: SDL's dummy video
// driver and the software renderer.
class SdlDisplayTest : public DisplayFixture {
 protected:
  // SDL reads SDL_VIDEODRIVER when its video part starts, so the variable is set before the base
  // fixture or any window can start it. The options are only filled in here; a test may still
  // change them until it calls start().
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    DisplayFixture::SetUp();
    options.software = true;
    options.vsync = false;
  }

  // Builds the layer from the current options, so changes to them belong before this call. It may
  // be called again in the same test, as the one that destroys its window does.
  void start() {
    sdlDisplay = std::make_unique<platform::sdl::SdlDisplayBackend>(options);
    // Ends the old scope before the new one begins. With the assignment alone, the new services
    // would be constructed while the old were still alive, and the old destroyed after them.
    sdlServices.reset();
    sdlServices = std::make_unique<platform::ScopedServices>(
        platform::servicesWith({.display = sdlDisplay.get(), .input = &sdlInput}));
    sdlWindow = std::make_unique<platform::sdl::SdlFullScreenWindow>();
    ASSERT_TRUE(sdlWindow->valid()) << SDL_GetError();
    g_mainWindow = sdlWindow.get();
    sdlWindow->setCloseHandler([this] { ++closes; });
  }

  // The app leaves full screen while its window still exists, and the global is cleared before the
  // window it points to is destroyed. A test may already have done either; resetting an empty
  // pointer does no harm.
  void TearDown() override {
    if (g_app) g_app->leaveFullScreen();
    g_mainWindow = nullptr;
    sdlWindow.reset();
    DisplayFixture::TearDown();
  }

  // Queues a key event for the fixture's window, which must exist because its id is read here.
  // Nothing reaches the keyboard until pumpEvents() runs. Modifiers travel in the event itself, so
  // Alt+F4 needs no separate Alt press.
  void push(Uint32 type, SDL_Scancode scancode, Uint8 repeat = 0, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = type;
    event.key.windowID = sdlWindow->windowId();
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    // Nonzero marks the event as auto-repeat, the way SDL reports a key that is held down.
    event.key.repeat = repeat;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
  }

  void pushWindowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = sdlWindow->windowId();
    event.window.event = what;
    SDL_PushEvent(&event);
  }

  // Reads the keyboard directly rather than through the keymap, so a test sees the raw records and
  // their order. The keyboard must exist, hence full screen first. Reading also acquires the
  // device after a focus change, and such a read returns nothing.
  std::vector<platform::KeyEventRecord> readKeys() {
    std::array<platform::KeyEventRecord, INPUT_BUFFER_SIZE> records{};
    int n = keymap().keyboard->readEvents(records.data(), INPUT_BUFFER_SIZE);
    return std::vector<platform::KeyEventRecord>(records.begin(), records.begin() + n);
  }

  platform::sdl::SdlDisplayOptions options;
  std::unique_ptr<platform::sdl::SdlDisplayBackend> sdlDisplay;
  platform::sdl::SdlInputBackend sdlInput;
  std::unique_ptr<platform::sdl::SdlFullScreenWindow> sdlWindow;
  // Declared after the display, input and window so that it is destroyed before them: it was given
  // the bare addresses of the first two.
  std::unique_ptr<platform::ScopedServices> sdlServices;
  int closes = 0;
};

struct ArgbRow {
  uint32_t greenMask;
  // Fully opaque ARGB, to match the alpha that the tests force onto the pixels they read back.
  uint32_t argbOfClip;  // the clip's colour as the screen shows it
};

// GoogleTest finds this by argument lookup and prints the mask in hex; without it a failure would
// show the struct as raw bytes.
void PrintTo(const ArgbRow& row, std::ostream* out) { *out << std::hex << row.greenMask; }

// SdlDisplayTest is not parameterised itself, so the parameter comes in through the interface
// class.
class SdlPresentTest : public SdlDisplayTest, public ::testing::WithParamInterface<ArgbRow> {};

TEST_P(SdlPresentTest, ThePictureIsScaledByAWholeFactorCentredOnBlack) {
  // Before start(), which hands the options to the backend.
  options.greenMask = GetParam().greenMask;
  start();
  putSolidClip(DIK_Q, 255, 128, 0);
  app().enterFullScreen();
  ASSERT_TRUE(app().fullScreen);
  ASSERT_TRUE(app().surfacesCreated);
  EXPECT_EQ(platform::sdl::rendererName(*sdlWindow), "software");
  EXPECT_TRUE(sdlWindow->shown());
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);

  // One marked pixel in the corner of surface 0, shown before any key.
  app().layerSurfaces[0]->setPixel(0, 0, 0xFFFF);
  ASSERT_EQ(app().frameTick(), 1);
  std::vector<uint32_t> screen;
  int width = 0;
  int height = 0;
  ASSERT_EQ(platform::sdl::readPresentedPixels(*sdlWindow, screen, width, height), 1);
  SDL_Rect bounds;
  // The screen's size is asked for instead of assumed, and everything below is worked out from it.
  SDL_GetDisplayBounds(0, &bounds);
  EXPECT_EQ(width, bounds.w);
  EXPECT_EQ(height, bounds.h);
  // The largest whole factor that fits both ways. On a 1024x768 screen it is min(3, 3) = 3, which
  // makes a 960x720 picture with left = 32 and top = 24.
  int scale = std::min(width / 320, height / 240);
  ASSERT_GE(scale, 1);
  int left = (width - 320 * scale) / 2;
  int top = (height - 240 * scale) / 2;
  // Takes screen and width by reference, so it also serves the second readback below. The top byte
  // is forced on because only the colour is compared.
  auto at = [&](int x, int y) { return screen[static_cast<size_t>(y) * width + x] | 0xFF000000u; };
  // The marked pixel becomes a white scale x scale block at the picture's corner.
  EXPECT_EQ(at(left, top), 0xFFFFFFFFu);
  EXPECT_EQ(at(left + scale - 1, top + scale - 1), 0xFFFFFFFFu);
  // Diagonally next to the block: black here shows that the pixel was repeated and not smoothed
  // into its neighbour.
  EXPECT_EQ(at(left + scale, top + scale), 0xFF000000u);
  // With no bar on this side, x - 1 would land on the previous row or before the buffer.
  if (left > 0) {
    EXPECT_EQ(at(left - 1, top), 0xFF000000u);
  }
  if (top > 0) {
    EXPECT_EQ(at(left, top - 1), 0xFF000000u);
  }

  // A key pushed through SDL reaches the keymap at the next tick and its
  // clip fills the picture.
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  push(SDL_KEYDOWN, SDL_SCANCODE_Q);
  platform::sdl::pumpEvents();
  app().frameTick();  // first read after the focus came: acquires
  app().frameTick();
  // Pressed again because a read that acquires the keyboard delivers nothing, so the Q queued
  // along with the focus event cannot be relied on.
  push(SDL_KEYDOWN, SDL_SCANCODE_Q);
  platform::sdl::pumpEvents();
  app().frameTick();
  EXPECT_EQ(keymap().layerCount, 1u);
  ASSERT_EQ(platform::sdl::readPresentedPixels(*sdlWindow, screen, width, height), 1);
  EXPECT_EQ(at(left, top), GetParam().argbOfClip);
  // The last pixel inside the picture, so the clip is seen to reach the far corner as well as the
  // near one.
  EXPECT_EQ(at(left + 320 * scale - 1, top + 240 * scale - 1), GetParam().argbOfClip);
  EXPECT_EQ(at(width / 2, height / 2), GetParam().argbOfClip);
  if (left > 0) {
    EXPECT_EQ(at(left - 1, height / 2), 0xFF000000u);
  }
  if (top + 240 * scale < height) {
    EXPECT_EQ(at(width / 2, top + 240 * scale), 0xFF000000u);
  }
}

// 255,128,0: RGB565 keeps green 32 of 63, RGB555 16 of 31, widened to 8 bits
// by repeating their top bits (0x82, 0x84).
INSTANTIATE_TEST_SUITE_P(Formats, SdlPresentTest,
                         ::testing::Values(ArgbRow{platform::GREEN_MASK_565, 0xFFFF8200u},
                                           ArgbRow{platform::GREEN_MASK_555, 0xFFFF8400u}),
                         [](const ::testing::TestParamInfo<ArgbRow>& info) {
                           return info.param.greenMask == platform::GREEN_MASK_555 ? std::string("RGB555")
                                                                                   : std::string("RGB565");
                         });

// SDL_RENDER_DRIVER=software is the software path too: the window system's
// image, not SDL's GL texture in front of the framebuffer.
TEST_F(SdlDisplayTest, TheSoftwareDriverNamedInTheEnvironmentShowsThroughTheWindowSystemsImage) {
  // Leaves the environment variable as the only thing asking for software.
  options.software = false;
  SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);  // another test of this process may have set it
  setenv("SDL_RENDER_DRIVER", "software", 1);
  start();
  app().enterFullScreen();
  // Kept until full screen is entered, then removed ahead of the assertions, so that a failing one
  // cannot leave it set for later tests.
  unsetenv("SDL_RENDER_DRIVER");
  ASSERT_TRUE(app().fullScreen);
  EXPECT_EQ(platform::sdl::rendererName(*sdlWindow), "software");
  const char* framebufferAcceleration = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  // After the reset above, a null hint would mean that the display never set it.
  ASSERT_NE(framebufferAcceleration, nullptr);
  EXPECT_STREQ(framebufferAcceleration, "0");
  EXPECT_EQ(app().frameTick(), 1);
}

TEST_F(SdlDisplayTest, EachFillCoversItsRectangleOnTheSoftwareRenderer) {
  start();
  for (auto fill : {platform::PictureFill::WholePixels, platform::PictureFill::FillHeight,
                    platform::PictureFill::FillScreen}) {
    SCOPED_TRACE(static_cast<int>(fill));
    // Chosen while out of full screen; each pass enters and leaves again, so no fill inherits the
    // picture of the one before.
    app().pictureFill = fill;
    app().enterFullScreen();
    ASSERT_TRUE(app().fullScreen);
    app().layerSurfaces[0]->colorFill(0xFFFF);
    app().layerSurfaces[0]->setPixel(319, 239, 0xF800);  // the far corner red
    ASSERT_EQ(app().frameTick(), 1);
    std::vector<uint32_t> screen;
    int width = 0;
    int height = 0;
    ASSERT_EQ(platform::sdl::readPresentedPixels(*sdlWindow, screen, width, height), 1);
    // The expected rectangle comes from pictureRect, so this checks that the renderer agrees with
    // that function, not the function's own arithmetic. Right and bottom are exclusive, hence the
    // - 1 for the red corner.
    const platform::Rect r = platform::pictureRect(fill, 320, 240, width, height);
    auto at = [&](int x, int y) { return screen[static_cast<size_t>(y) * width + x] | 0xFF000000u; };
    EXPECT_EQ(at(r.left, r.top), 0xFFFFFFFFu);
    EXPECT_EQ(at(r.right - 1, r.bottom - 1), 0xFFFF0000u);
    if (r.left > 0) {
      EXPECT_EQ(at(r.left - 1, r.top), 0xFF000000u);
    }
    if (r.top > 0) {
      EXPECT_EQ(at(r.left, r.top - 1), 0xFF000000u);
    }
    if (r.right < width) {
      // Right beside the red corner, where a picture drawn one pixel too wide would show red
      // instead of black.
      EXPECT_EQ(at(r.right, r.bottom - 1), 0xFF000000u);
    }
    app().leaveFullScreen();
  }
}

TEST_F(SdlDisplayTest, KeysArriveOncePerPhysicalChangeOnlyWhileFocused) {
  start();
  app().enterFullScreen();
  ASSERT_TRUE(keymap().keyboard);
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  platform::sdl::pumpEvents();
  readKeys();  // acquires if the focus only came now
  // Caps Lock held long enough to repeat: one down, one up.
  push(SDL_KEYDOWN, SDL_SCANCODE_CAPSLOCK);
  push(SDL_KEYDOWN, SDL_SCANCODE_CAPSLOCK, 1);
  push(SDL_KEYDOWN, SDL_SCANCODE_CAPSLOCK, 1);
  push(SDL_KEYUP, SDL_SCANCODE_CAPSLOCK);
  push(SDL_KEYDOWN, SDL_SCANCODE_PAGEDOWN);
  platform::sdl::pumpEvents();
  auto records = readKeys();
  // Five events went in and three come out: the two repeats are dropped.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].dwOfs, DIK_CAPITAL);
  // Bit 0x80 of the data is set for a press and clear for a release, as in DirectInput.
  EXPECT_EQ(records[0].dwData & 0x80, 0x80u);
  EXPECT_EQ(records[1].dwOfs, DIK_CAPITAL);
  EXPECT_EQ(records[1].dwData & 0x80, 0u);
  EXPECT_EQ(records[2].dwOfs, DIK_NEXT);

  // In the background nothing is buffered; back in front, the first read
  // acquires and delivers nothing.
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  // This release is lost for good, since nothing is buffered without focus; Page Down never gets
  // its up record.
  push(SDL_KEYUP, SDL_SCANCODE_PAGEDOWN);
  platform::sdl::pumpEvents();
  EXPECT_TRUE(readKeys().empty());
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  // W comes after the focus but before the read that acquires, so it is dropped too. E, pushed
  // after that read, is the first key to arrive.
  push(SDL_KEYDOWN, SDL_SCANCODE_W);
  platform::sdl::pumpEvents();
  EXPECT_TRUE(readKeys().empty());
  push(SDL_KEYDOWN, SDL_SCANCODE_E);
  platform::sdl::pumpEvents();
  records = readKeys();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].dwOfs, DIK_E);
  EXPECT_EQ(closes, 0);
}

TEST_F(SdlDisplayTest, CloseRequestAndAltF4EndThePerformanceThroughTheHandler) {
  start();
  app().enterFullScreen();
  pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  // A lower bound, because SDL may have queued window events of its own.
  EXPECT_GE(platform::sdl::pumpEvents(), 1);
  EXPECT_EQ(closes, 1);
  push(SDL_KEYDOWN, SDL_SCANCODE_F4);  // F4 alone selects a bank, nothing more
  platform::sdl::pumpEvents();
  EXPECT_EQ(closes, 1);
  push(SDL_KEYDOWN, SDL_SCANCODE_F4, 0, KMOD_LALT);
  platform::sdl::pumpEvents();
  EXPECT_EQ(closes, 2);
  // With a handler installed, the requests go to it and leave no flag behind for someone to poll.
  EXPECT_FALSE(sdlWindow->closeRequested());
}

TEST_F(SdlDisplayTest, TheHandlerMayDestroyTheWindowAndTheDisplayLetsGoFirstOrLast) {
  start();
  app().enterFullScreen();
  app().frameTick();
  // The shell's leave sequence: the display goes, then the window.
  sdlWindow->setCloseHandler([this] {
    // This runs inside pumpEvents(), in the middle of the window's own close event, so the code
    // that calls the handler must not touch the window once it returns.
    app().leaveFullScreen();
    g_mainWindow = nullptr;
    // Last in the handler, because destroying the window may destroy this very closure with it.
    sdlWindow.reset();
  });
  pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  platform::sdl::pumpEvents();
  EXPECT_FALSE(sdlWindow);
  EXPECT_FALSE(app().fullScreen);

  // The window going first leaves a display that simply shows nothing.
  start();
  app().enterFullScreen();
  ASSERT_TRUE(app().fullScreen);
  g_mainWindow = nullptr;
  sdlWindow.reset();
  // The tick still reports success with no window to draw to, and so does the poll: a lost window
  // must not stop the performance loop.
  EXPECT_EQ(app().frameTick(), 1);
  EXPECT_EQ(keymap().poll(), 1);
  app().leaveFullScreen();
}

TEST_F(SdlDisplayTest, AFlipChainOutlivesTheDisplayObjectThatMadeIt) {
  start();
  app().enterFullScreen();
  // Entered a second time without leaving, so the surfaces and flip chain from the first time must
  // go on working when the display object that made them is gone.
  app().enterFullScreen();  // replaces the display object only
  ASSERT_TRUE(app().fullScreen);
  EXPECT_EQ(app().frameTick(), 1);
  std::vector<uint32_t> screen;
  int width = 0;
  int height = 0;
  EXPECT_EQ(platform::sdl::readPresentedPixels(*sdlWindow, screen, width, height), 1);
  app().leaveFullScreen();
}

TEST_F(SdlDisplayTest, ExclusiveModeNeedsTheFullScreenWindow) {
  start();
  // A valid window object, but not the SDL full screen one, so exclusive mode has to be refused.
  platform::memory::RecordingWindow other;
  g_mainWindow = &other;
  app().enterFullScreen();
  EXPECT_FALSE(app().fullScreen);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "フルスクリーンにできません");
  // Only the screen mode is refused: the user gets one message, and the surfaces are there all the
  // same.
  EXPECT_TRUE(app().surfacesCreated);
  app().leaveFullScreen();
  // The other window is a local, so the global is pointed back before it goes out of scope.
  g_mainWindow = sdlWindow.get();
}

}  // namespace
