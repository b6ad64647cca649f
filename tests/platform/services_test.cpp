#include "platform/services.h"

#include <memory>

#include <gtest/gtest.h>

#include "platform/audio_file_decoder.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/settings.h"
#include "support/memory_audio_capture.h"
#include "support/memory_onsets.h"
#include "support/memory_settings.h"
#include "support/scripted_dialogs.h"

namespace {

using platform::ScopedServices;
using platform::Services;
using platform::services;

TEST(ScopedServices, NestedScopesAddToTheOuterOnesAndGiveThemBack) {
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

class NoAudioFiles : public platform::AudioFileDecoder {
 public:
  bool decode(const std::string&, int, const std::function<bool(const float*, size_t)>&, std::string&) override {
    return false;
  }
};

TEST(ScopedServices, TheSoundServicesAreInstalledAndTakenOutLikeTheOthers) {
  platform::memory::MemoryAudioCaptureBackend capture;
  platform::memory::MemoryOnsetBackend onsets;
  NoAudioFiles files;
  {
    ScopedServices outer({.audioCapture = &capture});
    ScopedServices inner(platform::servicesWith({.onsets = &onsets, .audioFiles = &files}));
    EXPECT_EQ(services(), (Services{.audioCapture = &capture, .onsets = &onsets, .audioFiles = &files}));
  }
  EXPECT_EQ(services(), Services{});
}

TEST(ScopedServices, AScopeEndingEarlyTakesOutOnlyItsOwnAndLeavesNothingOfItBehind) {
  platform::ManualClock outerClock;
  platform::ManualClock innerClock;
  platform::memory::MemorySettings settings;
  {
    auto outer = std::make_unique<ScopedServices>(Services{.programClock = &outerClock, .settings = &settings});
    // As a fixture's dialogs installed in SetUp and destroyed after TearDown.
    platform::memory::ScriptedDialogs dialogs;
    dialogs.install();
    auto inner = std::make_unique<ScopedServices>(platform::servicesWith({.programClock = &innerClock}));

    outer.reset();
    EXPECT_EQ(services().settings, nullptr);
    EXPECT_EQ(services().programClock, &innerClock) << "the inner scope's, which still lives";
    EXPECT_EQ(services().messageBoxes, &dialogs);

    inner.reset();
    EXPECT_EQ(services().programClock, nullptr) << "not the clock of the outer scope, which has ended";
    dialogs.install();  // a second install replaces the first
    EXPECT_EQ(services().messageBoxes, &dialogs);
  }
  EXPECT_EQ(services(), Services{});
}

TEST(ScopedServices, TheHelpersUseWhatIsInstalledAndFallBackWhenItIsGone) {
  platform::MessageBoxRequest request;
  request.buttons = platform::MessageButtons::YesNoCancel;
  request.defaultButton = 1;
  {
    platform::memory::MemorySettings settings;
    ScopedServices installed({.settings = &settings});
    platform::memory::ScriptedDialogs dialogs;
    dialogs.install();
    dialogs.answerBox(platform::MESSAGE_CANCEL);
    platform::writeSetting("services/test", 7);
    EXPECT_EQ(platform::readSetting("services/test", 0), 7);
    EXPECT_EQ(platform::showMessageBox(request), platform::MESSAGE_CANCEL);
  }
  // Nothing remembered, and a box answers its default button unseen.
  EXPECT_EQ(platform::readSetting("services/test", 0), 0);
  EXPECT_EQ(platform::showMessageBox(request), platform::MESSAGE_NO);
  EXPECT_EQ(services(), Services{});
}

}  // namespace
