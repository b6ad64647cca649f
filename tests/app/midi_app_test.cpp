#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>

#include "app_fixture.h"
#include "files/midi_map_file.h"
#include "panel/panel.h"
#include "perform/dik_codes.h"
#include "perform/midi_learn.h"
#include "pipe_watchdog.h"
#include "platform/clock.h"
#include "platform/midi_input.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "resources/commands.h"
#include "support/memory_canvas.h"
#include "support/memory_midi.h"
#include "support/memory_settings.h"

namespace {

// The editor with MIDI in memory and the config folder in a fresh temporary
// one.
class MidiAppTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    folder = std::filesystem::temp_directory_path() /
             ("velvamix-midi-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    const char* old = std::getenv("XDG_CONFIG_HOME");
    if (old) savedConfig = old;
    hadConfig = old != nullptr;
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  }
  void TearDown() override {
    AppFixture::TearDown();
    if (hadConfig) {
      ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
    std::filesystem::remove_all(folder);
  }

  std::string mapFile() const { return (folder / "velvamix" / "midi.map").string(); }
  void writeMapFile(const std::string& text) {
    std::filesystem::create_directories(folder / "velvamix");
    std::ofstream(mapFile()) << text;
  }
  std::string readMapFile() const {
    std::ifstream in(mapFile());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void clickKey(int index) {
    int x = 0;
    int y = 0;
    Panel::keyOrigin(index, x, y);
    platform::MessageParams params;
    params.lParam = static_cast<uint32_t>(x + 5) | static_cast<uint32_t>(y + 5) << 16;
    send(platform::WM_LBUTTONDOWN, params);
    send(platform::WM_LBUTTONUP, params);
  }
  // The title as the next paint sets it.
  std::string title() {
    platform::memory::MemoryCanvas canvas(640, 240);
    g_app->panel->paint(canvas);
    return mainWindow()->title();
  }

  std::filesystem::path folder;
  std::string savedConfig;
  bool hadConfig = false;
  platform::memory::MemoryMidiInput midi;
  platform::memory::MemorySettings settings;
  platform::ScopedServices midiServices{platform::servicesWith({.midi = &midi, .settings = &settings})};
};

TEST_F(MidiAppTest, LearnPicksAClickedKeyAndMapsTheNextNoteToItInTheFile) {
  startEditor();
  g_app->keymap->assignClip(DIK_W, "/clips/w.avi");  // a key with a clip is picked, not dragged
  midi.connectRequests.clear();
  command(CMD_MIDI_LEARN);
  EXPECT_EQ(midi.connectRequests.size(), 1u);  // a controller plugged in since start is heard
  EXPECT_NE(title().find("MIDIラーン: キーをクリックしてください"), std::string::npos) << title();

  midi.send({0x90, 60, 100});  // before a key is picked: nothing learned
  g_app->midiArrived();
  EXPECT_FALSE(std::filesystem::exists(mapFile()));

  clickKey(11);  // W
  EXPECT_FALSE(g_app->panel->dragging);
  EXPECT_NE(title().find("割り当て先: W"), std::string::npos) << title();
  midi.send({0x90, 60, 0});  // a note-off is no pick
  midi.send({0x91, 60, 90});
  midi.send({0x90, 61, 90});  // learning is over: ignored
  g_app->midiArrived();

  EXPECT_EQ(g_app->midiLearn->stage(), MidiLearn::Stage::Off);
  EXPECT_EQ(title().find("MIDIラーン"), std::string::npos) << title();
  const MidiMapLoad load = loadMidiMap(mapFile());
  ASSERT_TRUE(load.fromFile) << load.error;
  platform::MidiMessage note{0x90, 60, 1, 3, 0};
  EXPECT_EQ(translateMidi(load.map, note), (MidiAction{MidiAction::Kind::KeyDown, DIK_W}));
  note.data1 = 36;  // the rest of the default map is kept
  EXPECT_EQ(translateMidi(load.map, note), (MidiAction{MidiAction::Kind::KeyDown, DIK_1}));
  note.data1 = 61;
  EXPECT_EQ(translateMidi(load.map, note), (MidiAction{MidiAction::Kind::KeyDown, DIK_H}));
  EXPECT_TRUE(dialogs.boxesShown().empty());
}

// Where no MIDI system was found, or no MIDI input is there at all.
class MidiWithoutSystemTest : public MidiAppTest, public ::testing::WithParamInterface<bool> {};

// The menu greys learn then; the command, should it come anyway, arms nothing
// that no note could end, and a press on a key starts a drag as usual.
TEST_P(MidiWithoutSystemTest, LearnIsNotArmed) {
  midi.hasSystem = false;
  platform::Services without = platform::services();
  if (!GetParam()) without.midi = nullptr;
  const platform::ScopedServices noSystem(without);
  startEditor();
  g_app->keymap->assignClip(DIK_W, "/clips/w.avi");
  midi.connectRequests.clear();
  command(CMD_MIDI_LEARN);
  EXPECT_EQ(g_app->midiLearn->stage(), MidiLearn::Stage::Off);
  EXPECT_TRUE(midi.connectRequests.empty());
  EXPECT_EQ(title().find("MIDIラーン"), std::string::npos) << title();
  EXPECT_TRUE(dialogs.boxesShown().empty());
  int x = 0;
  int y = 0;
  Panel::keyOrigin(11, x, y);
  platform::MessageParams params;
  params.lParam = platform::makeMouseParam(x + 5, y + 5);
  send(platform::WM_LBUTTONDOWN, params);
  EXPECT_TRUE(g_app->panel->dragging);
  g_app.reset();  // before the services it was started on
}

INSTANTIATE_TEST_SUITE_P(Inputs, MidiWithoutSystemTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "NoSystemFound" : "NoMidiInput");
                         });

TEST_F(MidiAppTest, LearnCommandAgainCancelsAndAClickThenDragsAsUsual) {
  startEditor();
  g_app->keymap->assignClip(DIK_W, "/clips/w.avi");
  command(CMD_MIDI_LEARN);
  command(CMD_MIDI_LEARN);
  EXPECT_EQ(g_app->midiLearn->stage(), MidiLearn::Stage::Off);
  int x = 0;
  int y = 0;
  Panel::keyOrigin(11, x, y);
  platform::MessageParams params;
  params.lParam = static_cast<uint32_t>(x + 5) | static_cast<uint32_t>(y + 5) << 16;
  send(platform::WM_LBUTTONDOWN, params);
  EXPECT_TRUE(g_app->panel->dragging);
}

TEST_F(MidiAppTest, AMalformedMapIsNeverOverwrittenByLearning) {
  writeMapFile("note 36 key Q\nnote 37 key NOPE\n");
  startEditor();
  EXPECT_EQ(g_app->midiMap, MidiMap::defaults());  // the default map applies
  command(CMD_MIDI_LEARN);
  ASSERT_EQ(dialogs.boxesShown().size(), 1u);
  EXPECT_NE(dialogs.boxesShown()[0].box.text.find("line 2: unknown key name \"NOPE\""), std::string::npos)
      << dialogs.boxesShown()[0].box.text;
  EXPECT_EQ(g_app->midiLearn->stage(), MidiLearn::Stage::Off);
  EXPECT_EQ(readMapFile(), "note 36 key Q\nnote 37 key NOPE\n");
}

// A pipe in the map file's place is not waited on: the default map applies
// and the error says what is there.
TEST_F(MidiAppTest, AMapFileThatIsAPipeIsNotReadAndSaysSo) {
  std::filesystem::create_directories(folder / "velvamix");
  ASSERT_EQ(::mkfifo(mapFile().c_str(), 0600), 0);
  MidiMapLoad load;
  ASSERT_TRUE(finishesPromptly([&] { load = loadMidiMap(mapFile()); }, {mapFile()}));
  EXPECT_FALSE(load.fromFile);
  EXPECT_EQ(load.map, MidiMap::defaults());
  EXPECT_EQ(load.error, mapFile() + ": not a regular file: a named pipe");
}

TEST_F(MidiAppTest, APerformancePlaysByTheMapFileAsItIsAtMotion) {
  startEditor();
  g_app->keymap->assignClip(DIK_Q, "/clips/q.avi");
  writeMapFile("note 60 channel 10 key Q\n");  // written after start: read at Motion!
  midi.send({0x99, 60, 100});                  // in the editor: dropped
  g_app->midiArrived();
  midi.connectRequests.clear();
  command(CMD_MOTION);
  ASSERT_TRUE(g_app->fullScreen);
  EXPECT_EQ(midi.connectRequests.size(), 1u);
  g_app->idle();
  EXPECT_EQ(g_app->keymap->layerCount, 0u);
  midi.send({0x99, 60, 100});
  g_app->midiArrived();  // the wake-up during a performance leaves the messages to the tick
  g_app->idle();
  ASSERT_EQ(g_app->keymap->layerCount, 1u);
  EXPECT_EQ(g_app->keymap->layerList[0], DIK_Q);
  send(platform::WM_CLOSE);
  EXPECT_EQ(g_app->keymap->midiFeed, nullptr);
}

TEST_F(MidiAppTest, TheInputChoiceIsRememberedAndUsedAtTheNextConnect) {
  startEditor();
  midi.ports = {"pads:out", "keys:out"};
  midi.connectRequests.clear();
  command(CMD_MIDI_INPUT_FIRST + 1);
  EXPECT_EQ(settings.value("midi/input"), "keys:out");
  command(CMD_MIDI_INPUT_FIRST + 5);  // no such port any more: nothing changes
  command(CMD_MOTION);
  EXPECT_EQ(midi.connectRequests, (std::vector<std::string>{"keys:out", "keys:out"}));
  send(platform::WM_CLOSE);
  command(CMD_MIDI_ALL_INPUTS);
  EXPECT_EQ(settings.value("midi/input"), "");
  EXPECT_EQ(midi.connectRequests.back(), "");
}

}  // namespace
