/*
 * Installs clocks, settings, sound backends and dialogs through nested scopes and compares the
 * pointers that services() then hands out. A scope made from a plain Services value replaces the
 * whole set, while one made through servicesWith adds to what is installed at that moment. When a
 * scope ends, its own entries disappear and those of the scopes still alive show again, even if an
 * outer one ends first. The tests finish by expecting the set they began with, so nothing leaks
 * into the next one.
 */
#include "platform/services.h"

#include <memory>

#include <gtest/gtest.h>

#include "platform/audio_capture.h"
#include "platform/audio_file_decoder.h"
#include "platform/audio_playback.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/onset_detector.h"
#include "platform/settings.h"
#include "platform/sound_file_writer.h"
#include "support/memory_settings.h"
#include "support/scripted_dialogs.h"

namespace {

using platform::ScopedServices;
using platform::Services;
using platform::services;

TEST(ScopedServices, NestedScopesAddToTheOuterOnesAndGiveThemBack) {
  // services() hands back the addresses of these objects, so they are declared ahead of the scopes
  // and outlive them.
  platform::ManualClock outerClock;
  platform::ManualClock innerClock;
  platform::memory::MemorySettings settings;
  {
    ScopedServices outer({.programClock = &outerClock});
    {
      ScopedServices inner(platform::servicesWith({.programClock = &innerClock, .settings = &settings}));
      EXPECT_EQ(services().programClock, &innerClock);
      EXPECT_EQ(services().settings, &settings);
    }
    EXPECT_EQ(services().programClock, &outerClock);
    // The settings came with the inner scope alone, so they are gone while the outer clock is
    // back.
    EXPECT_EQ(services().settings, nullptr);
    {
      // A scope of exactly some services hides the others while it lasts.
      ScopedServices only({.settings = &settings});
      EXPECT_EQ(services().programClock, nullptr);
      ScopedServices none(Services{});
      EXPECT_EQ(services(), Services{});
    }
    EXPECT_EQ(services().programClock, &outerClock);
    EXPECT_EQ(services().settings, nullptr);
  }
  EXPECT_EQ(services(), Services{});
}

// The sound services as any other: added by servicesWith, given back with
// the scope.
TEST(ScopedServices, TheSoundServicesAreInstalledAndGivenBack) {
  struct NoCapture : platform::AudioCaptureBackend {
    std::vector<std::string> captureDevices(std::string&) override { return {}; }
    std::unique_ptr<platform::AudioCapture> open(const std::string&, int, std::function<void(const platform::AudioBlock&)>,
                                                 std::string&) override {
      return nullptr;
    }
  } capture;
  struct NoOnsets : platform::OnsetDetectorBackend {
    std::unique_ptr<platform::OnsetDetector> create(int, size_t, size_t) override { return nullptr; }
  } onsets;
  struct NoFiles : platform::AudioFileDecoder {
    bool decode(const std::string&, int, const std::function<bool(const float*, size_t)>&, std::string&) override {
      return false;
    }
  } files;
  struct NoWriters : platform::SoundFileWriterBackend {
    std::unique_ptr<platform::SoundFileWriter> createWriter() override { return nullptr; }
  } writers;
  struct NoPlayback : platform::AudioPlaybackBackend {
    std::unique_ptr<platform::AudioPlayback> open(int, int, size_t, std::string&) override { return nullptr; }
  } playback;
  platform::memory::MemorySettings settings;
  // Settings installed outside show that adding the sound services keeps what was already there.
  ScopedServices outer({.settings = &settings});
  {
    ScopedServices sound(platform::servicesWith({.audioCapture = &capture,
                                                 .audioPlayback = &playback,
                                                 .onsets = &onsets,
                                                 .audioFiles = &files,
                                                 .soundFileWriters = &writers}));
    EXPECT_EQ(services().audioCapture, &capture);
    EXPECT_EQ(services().audioPlayback, &playback);
    EXPECT_EQ(services().onsets, &onsets);
    EXPECT_EQ(services().audioFiles, &files);
    EXPECT_EQ(services().soundFileWriters, &writers);
    EXPECT_EQ(services().settings, &settings);
  }
  // Comparing the whole set also catches a sound service left behind, without naming each one.
  EXPECT_EQ(services(), Services{.settings = &settings});
}

TEST(ScopedServices, AScopeEndingEarlyTakesOutOnlyItsOwnAndLeavesNothingOfItBehind) {
  platform::ManualClock outerClock;
  platform::ManualClock innerClock;
  platform::memory::MemorySettings settings;
  {
    // Held by pointers, the scopes can be ended in an order that nested blocks would not allow.
    auto outer = std::make_unique<ScopedServices>(Services{.programClock = &outerClock, .settings = &settings});
    // As a fixture's dialogs installed in SetUp and destroyed after TearDown.
    platform::memory::ScriptedDialogs dialogs;
    dialogs.install();
    auto inner = std::make_unique<ScopedServices>(platform::servicesWith({.programClock = &innerClock}));

    outer.reset();
    // The inner scope was built while these settings were installed, yet they must go with the
    // outer scope that brought them. Keeping them would leave a pointer to a service whose scope
    // has ended.
    EXPECT_EQ(services().settings, nullptr);
    EXPECT_EQ(services().programClock, &innerClock) << "the inner scope's, which still lives";
    EXPECT_EQ(services().messageBoxes, &dialogs);

    inner.reset();
    EXPECT_EQ(services().programClock, nullptr) << "not the clock of the outer scope, which has ended";
    // The dialogs are still installed at this point. Their own end at the closing brace must undo
    // both installs, as the empty set expected after the block shows.
    dialogs.install();  // a second install replaces the first
    EXPECT_EQ(services().messageBoxes, &dialogs);
  }
  EXPECT_EQ(services(), Services{});
}

TEST(ScopedServices, TheHelpersUseWhatIsInstalledAndFallBackWhenItIsGone) {
  platform::MessageBoxRequest request;
  request.buttons = platform::MessageButtons::YesNoCancel;
  // Buttons are counted from 0, so 1 is the second of Yes, No and Cancel. That is why the box
  // answers No once the dialogs are gone.
  request.defaultButton = 1;
  {
    platform::memory::MemorySettings settings;
    ScopedServices installed({.settings = &settings});
    platform::memory::ScriptedDialogs dialogs;
    dialogs.install();
    // The scripted answer differs from the default button, so Cancel can only have come from the
    // installed dialogs.
    dialogs.answerBox(platform::MESSAGE_CANCEL);
    platform::writeSetting("services/test", 7);
    // The fallback of 0 differs from the stored 7, so a read that missed the settings would be
    // noticed.
    EXPECT_EQ(platform::readSetting("services/test", 0), 7);
    EXPECT_EQ(platform::showMessageBox(request), platform::MESSAGE_CANCEL);
  }
  // Nothing remembered, and a box answers its default button unseen.
  EXPECT_EQ(platform::readSetting("services/test", 0), 0);
  EXPECT_EQ(platform::showMessageBox(request), platform::MESSAGE_NO);
  EXPECT_EQ(services(), Services{});
}

}  // namespace
