/*
 * Checks how the editor chooses, remembers and runs the source of the beat: off, taps, MIDI clock
 * or music from an audio input. A test fills the in-memory settings and devices, starts the
 * editor, then drives it with menu commands and window messages as the user would. The results are
 * read back from the application's fields, from the menu and status text it fills in, and from the
 * settings it wrote. The services must be in force before the editor starts and until the
 * application is destroyed, which the fixture's start and TearDown see to.
 */
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/beat_options.h"
#include "app/beat_sources.h"
#include "app_fixture.h"
#include "beat/beat_clock.h"
#include "platform/command_line.h"
#include "platform/midi_input.h"
#include "platform/window_messages.h"
#include "resources/commands.h"
#include "support/memory_audio_capture.h"
#include "support/memory_midi.h"
#include "support/memory_onsets.h"
#include "support/memory_settings.h"

namespace {

using Settings = std::map<std::string, std::string>;

// MIDI whose timing messages the test sends to the listener the program set.
class TimingMidi : public platform::memory::MemoryMidiInput {
 public:
  // Shares the mutex with timing, so once this returns no call to the former listener is still
  // running.
  void setTimingListener(std::function<void(const platform::MidiTiming&)> listener) override {
    const std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
  }
  bool listening() {
    const std::lock_guard lock(mutex_);
    return static_cast<bool>(listener_);
  }
  void timing(uint8_t status, int64_t arrivalUs) {
    // The listener is called with the mutex held. It must not set a listener or ask listening()
    // itself, as std::mutex cannot be locked twice by one thread.
    const std::lock_guard lock(mutex_);
    if (listener_) listener_(platform::MidiTiming{status, 0, arrivalUs});
  }

 private:
  std::mutex mutex_;
  std::function<void(const platform::MidiTiming&)> listener_;
};

// The editor with settings, MIDI, capture devices and the onset analysis in
// memory; each test takes away what it needs missing before startEditor.
class BeatAppTest : public AppFixture {
 protected:
  // Two devices by default, so that choosing the second one can be told from choosing the first.
  void SetUp() override {
    AppFixture::SetUp();
    capture.devices = {"Line in", "USB mic"};
  }

  // Installs the services before startEditor, because the application reads the remembered choices
  // while it starts. The scope is held by pointer so that TearDown can end it at a chosen moment.
  void startWith(const platform::Services& beatServices) {
    scoped = std::make_unique<platform::ScopedServices>(platform::servicesWith(beatServices));
    startEditor();
  }
  void start() { startWith({.midi = &midi, .audioCapture = &capture, .onsets = &onsets, .settings = &settings}); }

  void TearDown() override {
    // The application stops its sources while the services are still in force.
    g_app.reset();
    scoped.reset();
    AppFixture::TearDown();
  }

  // Asks the application to fill in a menu state, as happens when the menu is opened. The handler
  // writes through the pointer into the local, which is complete when send returns. Tests also
  // call this before choosing an audio device by its position, as the commands go by the list last
  // shown.
  platform::BeatMenu menu() {
    platform::BeatMenu state;
    platform::MessageParams params;
    params.beatMenu = &state;
    send(platform::WM_INITBEATMENU, params);
    return state;
  }
  std::string status() {
    // Starts from a word the program never shows, so a message that is not answered differs from
    // one answered with an empty text.
    std::string text = "unset";
    platform::MessageParams params;
    params.statusText = &text;
    send(platform::WM_STATUSTEXT, params);
    return text;
  }

  TimingMidi midi;
  platform::memory::MemoryAudioCaptureBackend capture;
  platform::memory::MemoryOnsetBackend onsets;
  platform::memory::MemorySettings settings;
  // Declared after the backends, so it is destroyed before them and the services never point to a
  // dead object.
  std::unique_ptr<platform::ScopedServices> scoped;
};

TEST_F(BeatAppTest, StartsOffWithNothingPlayingOnTheBeat) {
  start();
  EXPECT_EQ(g_app->tempoSource, TempoSource::OFF);
  EXPECT_EQ(g_app->beatClock->source(), TempoSource::OFF);
  EXPECT_EQ(g_app->sync, SyncOptions{});
  EXPECT_FALSE(midi.listening());
  EXPECT_EQ(capture.openCaptures(), 0u);
  EXPECT_EQ(status(), "");
}

// Remembered settings and the choices they must lead to at the start. Fields left out of a row
// keep the values of a first run.
struct RememberedCase {
  const char* name;
  Settings remembered;
  TempoSource source;
  SyncOptions sync;
  std::string audioInput;
  // True unless the settings say otherwise: a fresh start does not record.
  bool noAudioInput = true;
};

class RememberedChoices : public BeatAppTest, public ::testing::WithParamInterface<RememberedCase> {};

TEST_P(RememberedChoices, AreReadAtTheStart) {
  // Filled in before start(), since the settings are read only once the editor comes up.
  settings.values = GetParam().remembered;
  start();
  EXPECT_EQ(g_app->tempoSource, GetParam().source);
  EXPECT_EQ(g_app->beatClock->source(), GetParam().source);
  EXPECT_EQ(g_app->sync, GetParam().sync);
  EXPECT_EQ(g_app->audioInput, GetParam().audioInput);
  EXPECT_EQ(g_app->noAudioInput, GetParam().noAudioInput);
}

// In the unreadable row one bad part spoils the whole value: "strobe,," does not turn the strobe
// on, although that word is known. The division 1/3 likewise leaves the default.
INSTANTIATE_TEST_SUITE_P(
    Settings, RememberedChoices,
    ::testing::Values(
        RememberedCase{"all",
                       {{"beat/source", "tap"}, {"beat/sync", "strobe,loops"}, {"beat/division", "1/8"},
                        {"audio/input", "USB mic"}, {"audio/none", "0"}},
                       TempoSource::TAP,
                       {.strobe = true, .layers = false, .loops = true, .division = 8},
                       "USB mic",
                       false},
        // Remembered before none could be chosen: the music's, recorded only with it.
        RememberedCase{"inputWithoutNone", {{"audio/input", "USB mic"}}, TempoSource::OFF, {}, "USB mic", true},
        // Words the program does not know count as nothing remembered.
        RememberedCase{"unreadable",
                       {{"beat/source", "loud"}, {"beat/sync", "strobe,,"}, {"beat/division", "1/3"}},
                       TempoSource::OFF,
                       {},
                       ""}),
    [](const ::testing::TestParamInfo<RememberedCase>& info) { return std::string(info.param.name); });

TEST_F(BeatAppTest, MenuCommandsChangeTheChoicesAndRememberThem) {
  start();
  command(CMD_TEMPO_TAP);
  EXPECT_EQ(g_app->beatClock->source(), TempoSource::TAP);
  command(CMD_SYNC_STROBE);
  command(CMD_SYNC_LOOPS);
  command(CMD_SYNC_LAYERS);
  command(CMD_SYNC_LAYERS);  // and off again
  // An offset of 4 from the first division command chooses 1/16.
  command(CMD_SYNC_DIVISION_FIRST + 4);
  EXPECT_EQ(g_app->sync, (SyncOptions{.strobe = true, .layers = false, .loops = true, .division = 16}));
  // The devices as the menu showed them: the second one chosen.
  menu();
  command(CMD_AUDIO_INPUT_FIRST + 1);
  // The whole map is compared, so a stray key would fail too. Choosing a device writes two of
  // them: its name, and audio/none as 0 because there is now an input.
  EXPECT_EQ(settings.values, (Settings{{"beat/source", "tap"},
                                       {"beat/sync", "strobe,loops"},
                                       {"beat/division", "1/16"},
                                       {"audio/input", "USB mic"},
                                       {"audio/none", "0"}}));
  // With two devices the valid offsets are 0 and 1; 2 points past the end.
  command(CMD_AUDIO_INPUT_FIRST + 2);  // past the list: nothing changes
  EXPECT_EQ(g_app->audioInput, "USB mic");
  command(CMD_AUDIO_DEFAULT_INPUT);
  command(CMD_TEMPO_OFF);
  // The default input is remembered as an empty name, while a named device is remembered by its
  // name rather than its place in the list.
  EXPECT_EQ(settings.values["audio/input"], "");
  EXPECT_EQ(settings.values["beat/source"], "off");
  EXPECT_EQ(g_app->beatClock->source(), TempoSource::OFF);

  // What the menus show follows.
  const platform::BeatMenu shown = menu();
  EXPECT_EQ(shown.source, 0);
  EXPECT_TRUE(shown.strobe);
  EXPECT_FALSE(shown.layers);
  EXPECT_TRUE(shown.loops);
  EXPECT_EQ(shown.division, 16);
  EXPECT_EQ(shown.audioDevices, capture.devices);
  EXPECT_EQ(shown.audioDevice, "");
  EXPECT_FALSE(shown.noAudioInput);
  // Having no input is a choice of its own, apart from the default device, whose name is empty as
  // well.
  command(CMD_AUDIO_NO_INPUT);
  EXPECT_EQ(settings.values["audio/none"], "1");
  EXPECT_TRUE(menu().noAudioInput);
}

TEST_F(BeatAppTest, TheCommandLineChoosesForTheRunWithoutRemembering) {
  settings.values = {{"beat/sync", "strobe"}, {"beat/division", "1/2"}};
  start();
  BeatRunOptions run;
  run.source = TempoSource::TAP;
  run.sync = SyncOptions{.strobe = false, .layers = true, .loops = false};
  run.division = 16;
  run.audioInput = "USB mic";
  // Applies the run's options over the remembered ones. Naming an input also clears noAudioInput,
  // which was true from the start.
  g_app->useBeatOptions(run);
  EXPECT_FALSE(g_app->noAudioInput);
  EXPECT_EQ(g_app->audioInput, "USB mic");
  EXPECT_EQ(g_app->beatClock->source(), TempoSource::TAP);
  EXPECT_EQ(g_app->sync, (SyncOptions{.strobe = false, .layers = true, .loops = false, .division = 16}));
  EXPECT_EQ(settings.values, (Settings{{"beat/sync", "strobe"}, {"beat/division", "1/2"}}));
  // A menu command remembers its own change only.
  command(CMD_SYNC_LOOPS);
  EXPECT_EQ(g_app->sync, (SyncOptions{.strobe = false, .layers = true, .loops = true, .division = 16}));
  // The command flips loops in the remembered value, not in the run's: strobe becomes
  // strobe,loops, while the run itself has layers and loops. Writing the run's choices would have
  // stored the command line's.
  EXPECT_EQ(settings.values, (Settings{{"beat/sync", "strobe,loops"}, {"beat/division", "1/2"}}));
}

struct OptionCase {
  const char* name;
  // An empty optional means that the option was not given; an empty string means that it was given
  // without a value, which is an error for each of those tried below.
  std::optional<std::string> tempo, sync, division;
  bool good;
  const char* named;  // what the error names, or nothing
  // Defaulted so that the rows about the other options can end early.
  std::optional<std::string> audioInput = {};
  // Differs from audioInput where the word is translated: "default" becomes the empty name of the
  // default device.
  std::optional<std::string> device = {};  // what the run hears, when good
};

class BeatCommandLine : public ::testing::TestWithParam<OptionCase> {};

TEST_P(BeatCommandLine, TakesTheWordsAndNamesAWrongOne) {
  platform::ProgramOptions options;
  options.tempo = GetParam().tempo;
  options.sync = GetParam().sync;
  options.division = GetParam().division;
  options.audioInput = GetParam().audioInput;
  BeatRunOptions run;
  std::string error;
  EXPECT_EQ(readBeatOptions(options, run, error), GetParam().good) << error;
  if (GetParam().good) {
    EXPECT_EQ(error, "");
    EXPECT_EQ(run.source.has_value(), GetParam().tempo.has_value());
    EXPECT_EQ(run.sync.has_value(), GetParam().sync.has_value());
    EXPECT_EQ(run.division.has_value(), GetParam().division.has_value());
    // Compares the optionals themselves, so an input not given must stay unset rather than become
    // an empty name.
    EXPECT_EQ(run.audioInput, GetParam().device);
  } else {
    // Only a part of the message is looked for, so its wording can change as long as it names the
    // option or the wrong word.
    EXPECT_NE(error.find(GetParam().named), std::string::npos) << error;
  }
}

// A division has to be written as a fraction, so "4" is refused although 1/4 is a usual one. In a
// list of sync words one unknown word is enough to fail, and the error names that word.
INSTANTIATE_TEST_SUITE_P(
    Options, BeatCommandLine,
    ::testing::Values(OptionCase{"none", {}, {}, {}, true, ""},
                      OptionCase{"all", "audio", "strobe,layers,loops", "1/16", true, ""},
                      OptionCase{"midi", "midi", "loops", {}, true, ""},
                      OptionCase{"unknownSource", "mic", {}, {}, false, "--tempo"},
                      OptionCase{"emptySource", "", {}, {}, false, "--tempo"},
                      OptionCase{"unknownSync", {}, "strobe,wobble", {}, false, "wobble"},
                      OptionCase{"emptySync", {}, "", {}, false, "--sync"},
                      OptionCase{"thirds", {}, {}, "1/3", false, "'1/3'"},
                      OptionCase{"quarterAsNumber", {}, {}, "4", false, "--division"},
                      OptionCase{"defaultInput", {}, {}, {}, true, "", "default", ""},
                      OptionCase{"namedInput", {}, {}, {}, true, "", "USB mic", "USB mic"},
                      OptionCase{"emptyInput", {}, {}, {}, false, "--audio-input", ""}),
    [](const ::testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

TEST_F(BeatAppTest, TheMidiClockReachesTheBeatClockUntilAnotherSourceIsChosen) {
  start();
  command(CMD_TEMPO_MIDI);
  ASSERT_TRUE(midi.listening());
  EXPECT_EQ(status(), "--- BPM");
  // Four beats of a steady 120 BPM clock: 24 clocks a beat.
  constexpr int64_t CLOCK_US = 500000 / 24;
  // 0xFA is MIDI start and 0xF8 the timing clock. The interval is rounded down to 20833
  // microseconds, so 24 of them make 499992 and the tempo is 120.002 BPM, well within the
  // tolerance below. The loop includes its end, giving 97 clocks and so 96 full intervals.
  midi.timing(0xFA, 0);
  for (int64_t i = 0; i <= 4 * 24; ++i) midi.timing(0xF8, i * CLOCK_US);
  const BeatState state = g_app->beatClock->state();
  ASSERT_TRUE(state.running);
  EXPECT_NEAR(state.bpm(), 120.0, 0.5);
  EXPECT_EQ(status().substr(0, 3), "120");
  // rfind with position 0 finds the text only at the very beginning, so this tests for a prefix.
  EXPECT_EQ(menu().tempo.rfind("テンポ: 1", 0), 0u);

  command(CMD_TEMPO_TAP);
  // Changing the source takes the listener away and stops the clock, so no tempo is left over from
  // MIDI.
  EXPECT_FALSE(midi.listening());
  EXPECT_FALSE(g_app->beatClock->state().running);
}

TEST_F(BeatAppTest, TheMusicIsHeardFromTheChosenDeviceWhileItIsTheSource) {
  start();
  command(CMD_TEMPO_AUDIO);
  ASSERT_EQ(capture.openCaptures(), 1u);
  ASSERT_EQ(capture.opened.size(), 1u);
  EXPECT_EQ(capture.opened[0].device, "");
  // A rate of 0 leaves the choice to the device.
  EXPECT_EQ(capture.opened[0].sampleRate, 0) << "the device's own rate";
  EXPECT_EQ(capture.opened[0].maxChannels, 2);
  EXPECT_NE(g_app->beatSources->tracker(), nullptr);
  capture.deliver(std::vector<float>(4096, 0.5f), 1000);

  // Another device: the capture starts again there.
  menu();
  command(CMD_AUDIO_INPUT_FIRST);
  // openCaptures counts those open now, while opened keeps every opening. One and two together
  // show that the old capture was closed.
  EXPECT_EQ(capture.openCaptures(), 1u);
  ASSERT_EQ(capture.opened.size(), 2u);
  EXPECT_EQ(capture.opened[1].device, "Line in");

  command(CMD_TEMPO_TAP);
  EXPECT_EQ(capture.openCaptures(), 0u);
  EXPECT_EQ(g_app->beatSources->tracker(), nullptr);
  capture.deliver(std::vector<float>(4096, 0.5f), 2000);  // reaches nothing

  // The end of the program stops the capture too.
  command(CMD_TEMPO_AUDIO);
  EXPECT_EQ(capture.openCaptures(), 1u);
  // Destroys the application early, with the backends still there to be asked. The reset in
  // TearDown then finds nothing to do.
  g_app.reset();
  EXPECT_EQ(capture.openCaptures(), 0u);
}

// Which services exist in a case, and the reasons the menu must give. The two reasons are
// independent: a missing MIDI system does not touch the music, nor the other way round.
struct UnavailableCase {
  const char* name;
  bool midi, capture, devices, onsets;
  const char* midiReason;   // "" when MIDI clock can be chosen
  const char* audioReason;  // "" when the music can
};

class UnavailableSources : public BeatAppTest, public ::testing::WithParamInterface<UnavailableCase> {};

TEST_P(UnavailableSources, AreGreyedWithTheReason) {
  const UnavailableCase& c = GetParam();
  // Keeps the capture service but empties its list, which is a different case from having no
  // service: the reason then carries the driver's own words.
  if (!c.devices) {
    capture.devices.clear();
    capture.noDevicesReason = "no devices on this driver";
  }
  // A null pointer stands for a service the platform does not have.
  startWith({.midi = c.midi ? &midi : nullptr, .audioCapture = c.capture ? &capture : nullptr,
             .onsets = c.onsets ? &onsets : nullptr, .settings = &settings});
  // With the translation's source texts in force.
  const platform::BeatMenu shown = menu();
  EXPECT_EQ(shown.midiUnavailable, c.midiReason);
  EXPECT_EQ(shown.audioUnavailable, c.audioReason);
  // The device list has its own reason. In noAnalysis the devices can still be listed, so it stays
  // empty although the music is unavailable.
  EXPECT_EQ(shown.noDevices, c.devices && c.capture ? "" : c.audioReason);
  EXPECT_EQ(shown.sourceProblem, "");

  // Chosen all the same (the remembered source on another machine): the
  // menu says why it does not run, and the clock stays stopped.
  command(CMD_TEMPO_AUDIO);
  // For a source that can run the reason is "", so the same line also checks that no problem is
  // reported.
  EXPECT_EQ(menu().sourceProblem, c.audioReason);
  EXPECT_EQ(capture.openCaptures(), std::string(c.audioReason).empty() ? 1u : 0u);
  command(CMD_TEMPO_MIDI);
  EXPECT_EQ(menu().sourceProblem, c.midiReason);
  // The choice stands even when it cannot run, so the source can start later without being chosen
  // again.
  EXPECT_EQ(g_app->tempoSource, TempoSource::MIDI);
  // Also holds in the rows where MIDI works, since no clock message was sent.
  EXPECT_FALSE(g_app->beatClock->state().running);
}

INSTANTIATE_TEST_SUITE_P(
    Services, UnavailableSources,
    ::testing::Values(UnavailableCase{"noMidi", false, true, true, true, "MIDIシステムがありません", ""},
                      UnavailableCase{"noSoundSystem", true, false, true, true, "", "サウンドシステムがありません"},
                      UnavailableCase{"noDevice", true, true, false, true, "",
                                      "録音デバイスがありません: no devices on this driver"},
                      UnavailableCase{"noAnalysis", true, true, true, false, "", "音の解析ができません"}),
    [](const ::testing::TestParamInfo<UnavailableCase>& info) { return std::string(info.param.name); });

TEST_F(BeatAppTest, AMidiSystemThatComesLaterIsFollowedAtOnce) {
  midi.hasSystem = false;
  settings.values = {{"beat/source", "midi"}};
  start();
  EXPECT_EQ(menu().midiUnavailable, "MIDIシステムがありません");
  EXPECT_EQ(menu().sourceProblem, "MIDIシステムがありません");
  // The input finds its system (a JACK server started since).
  midi.hasSystem = true;
  // No command is sent in between: asking for the menu is enough to notice the system and clear
  // the problem.
  EXPECT_EQ(menu().sourceProblem, "");
  // Clocks alone, without a start message, set the beat clock running. At 24 * 20000 = 480000
  // microseconds a beat this is 125 BPM.
  for (int64_t i = 0; i <= 2 * 24; ++i) midi.timing(0xF8, i * 20000);
  EXPECT_TRUE(g_app->beatClock->state().running);
}

TEST_F(BeatAppTest, ACaptureThatDoesNotOpenIsTheSourcesProblem) {
  capture.openError = "device busy";
  start();
  command(CMD_TEMPO_AUDIO);
  EXPECT_EQ(menu().sourceProblem, "録音を始められません: device busy");
  EXPECT_EQ(g_app->beatSources->tracker(), nullptr);
  capture.openError.clear();
  // Choosing the same source again is a new attempt to open the device, not a command without
  // effect.
  command(CMD_TEMPO_AUDIO);
  EXPECT_EQ(menu().sourceProblem, "");
  EXPECT_EQ(capture.openCaptures(), 1u);
}

TEST_F(BeatAppTest, TheTitleAndTheTempoMenuShowTheTappedTempo) {
  start();
  command(CMD_TEMPO_TAP);
  EXPECT_EQ(status(), "--- BPM");
  EXPECT_EQ(menu().tempo, "テンポ: --- BPM");
  // Four taps give three intervals of 468750 microseconds, and 60000000 / 468750 = 128.
  for (int64_t tap = 0; tap < 4; ++tap) g_app->beatClock->tap(tap * 468750);  // 128 BPM
  EXPECT_EQ(status(), "128.0 BPM");
  EXPECT_EQ(menu().tempo, "テンポ: 128.0 BPM");
  command(CMD_TEMPO_OFF);
  EXPECT_EQ(status(), "");
}

TEST_F(BeatAppTest, TheOpenTempoMenusRefreshAsksForTheTempoAlone) {
  start();
  command(CMD_TEMPO_TAP);
  // Noted after the start, which may list devices itself, so only the refresh is measured.
  const int listings = capture.listings;
  platform::BeatMenu state;
  // Asks for the tempo text only; the rest of the state is left as it was.
  state.tempoOnly = true;
  platform::MessageParams params;
  params.beatMenu = &state;
  send(platform::WM_INITBEATMENU, params);
  EXPECT_EQ(state.tempo, "テンポ: --- BPM");
  // The sound system is not asked for its devices a few times a second.
  EXPECT_EQ(capture.listings, listings);
  EXPECT_TRUE(state.audioDevices.empty());
}

TEST_F(BeatAppTest, OnlyTheLivePerformancesKeymapHasTheBeatClock) {
  start();
  EXPECT_EQ(g_app->keymap->beatClock, nullptr);
  command(CMD_MOTION);
  ASSERT_TRUE(g_app->fullScreen);
  // The keymap only borrows the clock, which the application owns. The pointer is there during the
  // performance and is cleared when closing ends it, so the editor's keymap never plays on the
  // beat.
  EXPECT_EQ(g_app->keymap->beatClock, g_app->beatClock.get());
  send(platform::WM_CLOSE);
  EXPECT_EQ(g_app->keymap->beatClock, nullptr);
}

}  // namespace
