/*
 * Keeps the MIDI map and the chosen input port in step with the map file and the settings, and
 * feeds arriving messages to the learning while no performance runs. A learn command loads the
 * file afresh and arms midiLearn; midiArrived then offers it each message and writes the map back
 * once one is taken. The port choice travels through the settings: the command stores a name, and
 * connectMidiPorts reads it back.
 */
#include <array>
#include <cstdio>
#include <string>

#include "app/application.h"
#include "app/globals.h"
#include "app/midi_texts.h"
#include "files/midi_map_file.h"
#include "panel/panel.h"
#include "perform/midi_learn.h"
#include "platform/message_box.h"
#include "platform/midi_input.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "resources/commands.h"

namespace {

constexpr const char* INPUT_SETTING = "midi/input";

// Puts detail in place of the first "%s" by plain text replacement, so a percent sign inside
// detail is never read as a format.
std::string formatted(const char* format, const std::string& detail) {
  std::string text(format);
  if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, detail);
  return text;
}

void repaintPanel() {
  if (g_app && g_app->panel) g_app->panel->repaintAll();
}

}  // namespace

void Application::loadMidiMap() {
  MidiMapLoad load = ::loadMidiMap(midiMapPath());
  if (!load.error.empty()) std::fputs(formatted(midi_texts::MAP_NOT_USED, load.error).c_str(), stderr);
  // The map is replaced even after an error, by whatever the load returned.
  midiMap = std::move(load.map);
}

void Application::connectMidiPorts() {
  platform::MidiInput* input = platform::services().midi;
  if (!input) return;
  platform::Settings* settings = platform::services().settings;
  // An empty name is what the command for all inputs stores, so a missing settings service amounts
  // to the same choice.
  input->connectPorts(settings ? settings->value(INPUT_SETTING) : std::string());
}

void Application::midiArrived() {
  platform::MidiInput* input = platform::services().midi;
  // During a performance the frame tick reads the messages itself.
  if (!input || fullScreen) return;
  std::array<platform::MidiMessage, 32> messages;
  size_t count = 0;
  // Reads until nothing is left, in batches of up to 32: 40 waiting messages can come as 32, then
  // 8, then the 0 that ends the loop.
  while ((count = input->readMessages(messages.data(), messages.size())) > 0) {
    for (size_t i = 0; i < count; ++i) {
      // Messages the learning does not take are read and dropped, so they do not pile up for a
      // later performance.
      if (!midiLearn || !midiLearn->take(messages[i], midiMap)) continue;
      std::string error;
      // Written at once because entering full screen loads the map from the file again: an
      // assignment that is only in memory would be lost there.
      if (!writeMidiMap(midiMapPath(), midiMap, error))
        platform::showWarning(g_mainWindow, formatted(platform::localized(midi_texts::MAP_NOT_WRITTEN).c_str(), error),
                              platform::localized(midi_texts::MAP_NOT_WRITTEN_TITLE), platform::MessageIcon::Exclamation);
      repaintPanel();
      if (!g_app) return;  // the box ran the event loop
    }
  }
}

bool Application::runMidiCommand(int command) {
  if (command == CMD_MIDI_LEARN) {
    if (!midiLearn) return true;
    // Without a MIDI system no note could ever end the learning.
    platform::MidiInput* input = platform::services().midi;
    // Tested only when learning is off, so that learning already under way can still be cancelled
    // after the MIDI system has gone.
    if (midiLearn->stage() == MidiLearn::Stage::Off && (!input || !input->available())) return true;
    if (midiLearn->stage() != MidiLearn::Stage::Off) {
      midiLearn->cancel();
    } else {
      // Learning rewrites the whole file: never over one whose lines it
      // could not read.
      MidiMapLoad load = ::loadMidiMap(midiMapPath());
      if (!load.error.empty()) {
        platform::showWarning(g_mainWindow, formatted(platform::localized(midi_texts::LEARN_REFUSED).c_str(), load.error),
                              platform::localized(midi_texts::LEARN_REFUSED_TITLE), platform::MessageIcon::Exclamation);
        return true;
      }
      // Learning goes on from the file as it is now; starting from the older map in memory would
      // overwrite edits made to the file since.
      midiMap = std::move(load.map);
      midiLearn->arm();
      connectMidiPorts();
    }
    repaintPanel();
    return true;
  }
  if (command == CMD_MIDI_ALL_INPUTS || (command >= CMD_MIDI_INPUT_FIRST && command <= CMD_MIDI_INPUT_LAST)) {
    platform::Settings* settings = platform::services().settings;
    platform::MidiInput* input = platform::services().midi;
    std::string only;
    if (command != CMD_MIDI_ALL_INPUTS && input) {
      const auto names = input->portNames();
      const size_t index = static_cast<size_t>(command - CMD_MIDI_INPUT_FIRST);
      // The ports are listed anew here, so one may have gone since the menu was shown. An index
      // past the end leaves the stored choice alone.
      if (index >= names.size()) return true;
      only = names[index];
    }
    // Stored before connectMidiPorts, which takes the name from the settings and not from here.
    if (settings) settings->setValue(INPUT_SETTING, only);
    connectMidiPorts();
    return true;
  }
  return false;
}
