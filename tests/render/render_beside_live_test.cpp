#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app_host.h"
#include "../app/display_fixture.h"
#include "files/file_commands.h"
#include "perform/dik_codes.h"
#include "backends/headless/memory_display.h"
#include "backends/headless/memory_headless_stage.h"
#include "platform/surface.h"
#include "render/performance_renderer.h"

namespace {

constexpr uint16_t RED_565 = 0xF800;
constexpr uint16_t GREEN_565 = 0x07E0;

// A render runs in the same process as a live performance, tick between
// tick, and neither sees the other's display, keys or clock.
TEST_F(DisplayFixture, ARenderRunsBesideALivePerformance) {
  std::string folder = (std::filesystem::temp_directory_path() / "velvamix-beside-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::string keymapPath = folder + "/green.kmp";
  putSolidClip(DIK_Q, 0, 255, 0);
  FileCommands files(appHost());
  ASSERT_EQ(files.writeNewKeymapFile(keymapPath), KeymapWrite::WRITTEN);
  putSolidClip(DIK_W, 255, 0, 0);

  // The live performance: W held, its picture red.
  ASSERT_EQ(app().enterFullScreen(), 1);
  ASSERT_TRUE(app().fullScreen);
  input.keyDown(DIK_W);
  clock.ms = 0;
  app().idle();
  ASSERT_EQ(display.presentCount(), 1);
  ASSERT_EQ(display.lastFrame()->at(0, 0), RED_565);

  // The stage a render job performs on, from the maker the program installs.
  platform::HeadlessStage stage = platform::memory::makeHeadlessStage(platform::GREEN_MASK_565);
  auto* renderDisplay = dynamic_cast<platform::memory::MemoryDisplayBackend*>(stage.display.get());
  ASSERT_NE(renderDisplay, nullptr);
  platform::ManualClock& renderClock = *stage.clock;
  {
    PerformanceRenderer renderer(*renderDisplay, *stage.keyboard, renderClock, 60);
    std::string error;
    ASSERT_TRUE(renderer.start(keymapPath, error)) << error;
    const ScriptedKeyEvent pressQ{0, true, DIK_Q, 1};
    for (uint32_t k = 0; k < 5; ++k) {
      ASSERT_TRUE(k == 0 ? renderer.tick(k, &pressQ, &pressQ + 1, error) : renderer.tick(k, nullptr, nullptr, error))
          << error;
      EXPECT_EQ(renderer.picture()[0], GREEN_565) << "render tick " << k;
      EXPECT_EQ(renderClock.ms, static_cast<int32_t>(PerformanceRenderer::tickTimeMs(k, 60)));
      // A live key between the render's ticks goes to the live keymap only.
      if (k == 2) input.keyUp(DIK_W);
      if (k == 3) input.keyDown(DIK_W);
      clock.ms += 16;
      app().idle();
      EXPECT_EQ(display.lastFrame()->at(0, 0), RED_565) << "live tick after render tick " << k;
      EXPECT_EQ(keymap().layerCount, k == 2 ? 0u : 1u) << "live tick after render tick " << k;
    }
  }
  // The live display was never swapped out, and only the live ticks showed on it.
  EXPECT_EQ(display.presentCount(), 6);
  EXPECT_EQ(display.liveDisplays(), 1);
  EXPECT_TRUE(app().fullScreen);
  EXPECT_TRUE(keymap().keyboard);
  EXPECT_EQ(renderDisplay->liveDisplays(), 0);
  EXPECT_EQ(renderDisplay->presentCount(), 5);
  app().leaveFullScreen();
  std::filesystem::remove_all(folder);
}

}  // namespace
