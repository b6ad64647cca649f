/*
 * Application keeps one tempo source, one audio input and one set of sync options, and this code
 * fills them from the settings, from the command line and from menu commands. loadBeatChoices
 * overwrites all of them, so useBeatOptions has to come after it to have effect. Menu commands
 * write their choice to the settings, while the other two paths pass false for remember. Every
 * change of source, and a change of device under the music, ends in chooseTempoSource, which
 * restarts beatSources. describeBeatMenu stores the device list that runBeatCommand later indexes,
 * so the two work as a pair.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/beat_options.h"
#include "app/beat_sources.h"
#include "app/beat_texts.h"
#include "beat/beat_clock.h"
#include "beat/tempo_text.h"
#include "platform/settings.h"
#include "platform/translation.h"
#include "platform/window_messages.h"
#include "resources/commands.h"

namespace {

constexpr const char* SOURCE_SETTING = "beat/source";
constexpr const char* SYNC_SETTING = "beat/sync";
constexpr const char* DIVISION_SETTING = "beat/division";
constexpr const char* AUDIO_INPUT_SETTING = "audio/input";
// "0" once an input is chosen; none until then, and the music is heard from
// the input remembered.
constexpr const char* NO_AUDIO_INPUT_SETTING = "audio/none";

// What the settings remember of the sync options; all off where they say
// nothing or something unreadable.
SyncOptions rememberedSync() {
  SyncOptions sync;
  const std::string list = platform::readSetting(SYNC_SETTING, "");
  std::string error;
  // The list is parsed straight into sync, so a refused one is reset here in case some options
  // were set before the bad word.
  if (!list.empty() && !parseSyncList(list, sync, error)) sync = SyncOptions{};
  int division = 0;
  // Read apart from the list: an unreadable list does not cost a readable division, nor the other
  // way round.
  if (parseDivision(platform::readSetting(DIVISION_SETTING, ""), division)) sync.division = division;
  return sync;
}

void rememberSync(const SyncOptions& sync) {
  platform::writeSetting(SYNC_SETTING, syncListText(sync));
  platform::writeSetting(DIVISION_SETTING, divisionText(sync.division));
}

// Gives "reason: detail", or the reason alone when detail is empty. Only the reason is translated;
// the detail is shown as it came.
std::string shownReason(const beat_texts::Reason& reason, const std::string& detail) {
  std::string text = platform::localized(reason.shown);
  if (!detail.empty()) text += ": " + detail;
  return text;
}

}  // namespace

void Application::loadBeatChoices() {
  TempoSource source = TempoSource::OFF;
  if (!parseTempoSource(platform::readSetting(SOURCE_SETTING, ""), source)) source = TempoSource::OFF;
  noAudioInput = platform::readSetting(NO_AUDIO_INPUT_SETTING, "1") != "0";
  // A device remembered from before there was a choice of none stays the
  // music's.
  audioInput = platform::readSetting(AUDIO_INPUT_SETTING, "");
  sync = rememberedSync();
  // Comes last because starting the source reads audioInput: any earlier, the music would open on
  // the device held before the settings were read.
  chooseTempoSource(source, false);
}

void Application::useBeatOptions(const BeatRunOptions& options) {
  if (options.sync) {
    // Copied one by one so that the division from the settings survives; assigning the whole
    // struct would replace it too.
    sync.strobe = options.sync->strobe;
    sync.layers = options.sync->layers;
    sync.loops = options.sync->loops;
  }
  if (options.division) sync.division = *options.division;
  // Set before the source, so that a source of audio chosen below opens this device and not the
  // remembered one.
  if (options.audioInput) chooseAudioInput(false, *options.audioInput, false);
  // Only a source asked for in these options has its problem written to the standard error; that
  // of a remembered one is left to the menu.
  if (!options.source) return;
  chooseTempoSource(*options.source, false);
  if (const beat_texts::Reason* problem = beatSources ? beatSources->problem() : nullptr) {
    std::string reason = problem->diagnostic;
    if (!beatSources->problemDetail().empty()) reason += ": " + beatSources->problemDetail();
    std::fprintf(stderr, beat_texts::SOURCE_NOT_RUNNING, std::string(tempoSourceWord(*options.source)).c_str(),
                 reason.c_str());
  }
}

// Starts the source even when it is already the chosen one, which is how choosing it again retries
// a source that failed. Without beatSources only the choice is kept.
void Application::chooseTempoSource(TempoSource source, bool remember) {
  tempoSource = source;
  if (remember) platform::writeSetting(SOURCE_SETTING, std::string(tempoSourceWord(source)));
  if (beatSources) beatSources->start(source, audioInput);
}

void Application::chooseAudioInput(bool none, const std::string& device, bool remember) {
  // Must be worked out before audioInput is overwritten. None and the default input both give "",
  // so going from one to the other leaves the music running, while going from "" to a named device
  // restarts it.
  const bool sameDevice = audioInput == (none ? std::string() : device);
  noAudioInput = none;
  audioInput = none ? std::string() : device;
  if (remember) {
    platform::writeSetting(NO_AUDIO_INPUT_SETTING, none ? "1" : "0");
    platform::writeSetting(AUDIO_INPUT_SETTING, audioInput);
  }
  // The music is heard from the new device at once.
  if (tempoSource == TempoSource::AUDIO && !sameDevice) chooseTempoSource(TempoSource::AUDIO, false);
}

// True means the command belongs to the beat menu, even if it changed nothing; false means it is
// not one of these.
bool Application::runBeatCommand(int command) {
  if (command >= CMD_TEMPO_OFF && command <= CMD_TEMPO_AUDIO) {
    // The tempo commands must stay in the order of TempoSource's values: CMD_TEMPO_OFF gives 0,
    // the command after it 1, and so on.
    chooseTempoSource(static_cast<TempoSource>(command - CMD_TEMPO_OFF), true);
    return true;
  }
  if (command == CMD_AUDIO_NO_INPUT) {
    chooseAudioInput(true, {}, true);
    return true;
  }
  if (command == CMD_AUDIO_DEFAULT_INPUT || (command >= CMD_AUDIO_INPUT_FIRST && command <= CMD_AUDIO_INPUT_LAST)) {
    std::string device;
    if (command != CMD_AUDIO_DEFAULT_INPUT) {
      const size_t index = static_cast<size_t>(command - CMD_AUDIO_INPUT_FIRST);
      // The command range can be longer than the list last shown, and the list is empty until a
      // menu has been described. Such a command is taken and ignored.
      if (index >= listedAudioInputs_.size()) return true;
      device = listedAudioInputs_[index];
    }
    chooseAudioInput(false, device, true);
    return true;
  }
  // Each sync command remembers only its own change: what the command line
  // chose for this run stays unremembered.
  if (command >= CMD_SYNC_STROBE && command <= CMD_SYNC_LOOPS) {
    // A pointer to member, so that the same option can be changed both in the running options and
    // in the remembered ones.
    bool SyncOptions::*option = command == CMD_SYNC_STROBE   ? &SyncOptions::strobe
                                : command == CMD_SYNC_LAYERS ? &SyncOptions::layers
                                                             : &SyncOptions::loops;
    sync.*option = !(sync.*option);
    SyncOptions remembered = rememberedSync();
    // Takes the new running value instead of flipping the remembered one. If the command line
    // turned strobe on and the settings have it off, the toggle leaves both off; a flip would have
    // remembered it as on.
    remembered.*option = sync.*option;
    rememberSync(remembered);
    return true;
  }
  if (command >= CMD_SYNC_DIVISION_FIRST && command < CMD_SYNC_DIVISION_FIRST + SYNC_DIVISION_COUNT) {
    sync.division = SYNC_DIVISIONS[command - CMD_SYNC_DIVISION_FIRST];
    SyncOptions remembered = rememberedSync();
    remembered.division = sync.division;
    rememberSync(remembered);
    return true;
  }
  return false;
}

void Application::describeBeatMenu(platform::BeatMenu& menu) {
  menu.tempo = tempoLine();
  // The tempo alone needs no listing of the capture devices, so the rest is skipped and
  // listedAudioInputs_ stays as it was.
  if (menu.tempoOnly) return;
  menu.source = static_cast<int>(tempoSource);
  if (const beat_texts::Reason* reason = midiClockUnavailable()) menu.midiUnavailable = shownReason(*reason, {});
  const SoundInputs inputs = listSoundInputs();
  if (const beat_texts::Reason* reason = musicUnavailable(inputs)) {
    // The listing's own words explain an empty list only. With devices present the obstacle is
    // another one, and the reason stands alone.
    menu.audioUnavailable = shownReason(*reason, inputs.devices.empty() ? inputs.reason : std::string());
    if (inputs.devices.empty()) menu.noDevices = menu.audioUnavailable;
  }
  if (const beat_texts::Reason* problem = beatSources ? beatSources->problem() : nullptr)
    menu.sourceProblem = shownReason(*problem, beatSources->problemDetail());
  // Has to be the very list handed to the menu, because a chosen device comes back as an index
  // into it.
  listedAudioInputs_ = inputs.devices;
  menu.audioDevices = inputs.devices;
  menu.audioDevice = audioInput;
  menu.noAudioInput = noAudioInput;
  menu.strobe = sync.strobe;
  menu.layers = sync.layers;
  menu.loops = sync.loops;
  menu.division = sync.division;
}

std::string Application::tempoLine() const {
  // With the source off or no clock, the line is still made, from a default BeatState.
  const BeatState state = tempoSource != TempoSource::OFF && beatClock ? beatClock->state() : BeatState{};
  std::string line = platform::localized(beat_texts::TEMPO);
  // Replaces the two characters of "%1"; a translation without them is shown unchanged.
  if (const size_t at = line.find("%1"); at != std::string::npos) line.replace(at, 2, tempoText(state));
  return line;
}

// Empty when there is no tempo to tell, unlike tempoLine, which gives a line in every case.
std::string Application::beatStatusText() const {
  if (tempoSource == TempoSource::OFF || !beatClock) return {};
  return tempoText(beatClock->state());
}
