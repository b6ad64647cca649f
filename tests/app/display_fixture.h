/*
 * Gives display tests a running application on in-memory services, without a real window, screen
 * or keyboard. Member initialisation installs the services, then SetUp sets the globals and builds
 * the application with its keymap; tests put clips on keys and read the results from the backends.
 * The application is destroyed first at the end, while everything it uses still exists.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/globals.h"
#include "backends/headless/memory_display.h"
#include "backends/headless/memory_keyboard.h"
#include "perform/keymap.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/keyboard_device.h"
#include "platform/message_box.h"
#include "platform/services.h"
#include "platform/video_stream.h"
#include "support/memory_clips.h"
#include "support/recording_window.h"

// Records every message box and answers OK.
class RecordingMessageBoxes : public platform::MessageBoxService {
 public:
  // Returns at once, so a failing set-up goes on without waiting for a user.
  int show(const platform::MessageBoxRequest& request) override {
    shown.push_back(request);
    return platform::MESSAGE_OK;
  }
  std::vector<platform::MessageBoxRequest> shown;
};

// A one-frame 320x240 clip of one colour, put on a key of the keymap's
// current bank.
inline void addSolidClip(platform::memory::MemoryClips& clips, Keymap& keymap, uint8_t code, uint8_t red,
                         uint8_t green, uint8_t blue) {
  // The name comes from the key code, so clips on different keys do not collide.
  std::string path = "clip" + std::to_string(code) + ".avi";
  // A row is 320 * 3 = 960 bytes, already a multiple of 4, so the bitmap rows need no padding.
  std::vector<uint8_t> pixels(static_cast<size_t>(320) * 3 * 240);
  for (size_t i = 0; i < pixels.size(); i += 3) {
    // 24-bit bitmaps store blue first and red last.
    pixels[i] = blue;
    pixels[i + 1] = green;
    pixels[i + 2] = red;
  }
  platform::StreamInfo info;
  info.dwScale = 1;
  info.dwRate = 25;
  info.dwLength = 1;
  clips.addClip(path, info, {platform::memory::packBitmap(320, 240, 24, pixels)});
  keymap.assignClip(code, path);
}

// An application with its keymap (presets installed), in-memory display,
// keyboard and clips, and a full-screen window to own them.
class DisplayFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    g_mainWindow = &window;
    g_instance = &instanceTag;
    g_app = std::make_unique<Application>();
    g_app->keymap = std::make_unique<Keymap>();
    g_app->keymap->installPresets();
  }

  void TearDown() override {
    // Goes before the globals are cleared, so the application can still use them while it shuts
    // down.
    g_app.reset();
    g_mainWindow = nullptr;
    g_instance = nullptr;
  }

  Application& app() { return *g_app; }
  Keymap& keymap() { return *g_app->keymap; }

  void putSolidClip(uint8_t code, uint8_t red, uint8_t green, uint8_t blue) {
    addSolidClip(clips, keymap(), code, red, green, blue);
  }

  platform::memory::MemoryDisplayBackend display;
  platform::memory::MemoryInputBackend input;
  platform::memory::MemoryClips clips;
  RecordingMessageBoxes boxes;
  platform::ManualClock clock;
  platform::memory::RecordingWindow window;
  int instanceTag = 0;
  // Declared last, so it is made after the backends it points to and destroyed before them.
  platform::ScopedServices installed{platform::servicesWith(
      {.clips = &clips, .display = &display, .input = &input, .programClock = &clock, .messageBoxes = &boxes})};
};
