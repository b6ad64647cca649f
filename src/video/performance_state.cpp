/*
 * Turns the keymap and the tick statistics into the monitor's text and title. One pass over the
 * layers fills both the key lines and the comma-separated clip list for the title; the remaining
 * lines follow in a fixed order. It only reads the state it is given.
 */
#include "video/performance_state.h"

#include "beat/beat_clock.h"
#include "beat/beat_grid.h"
#include "beat/tempo_text.h"
#include "clips/clip_facts.h"
#include "clips/clip_player.h"
#include "perform/blend_mode.h"
#include "perform/keymap.h"
#include "perform/keymap_state.h"
#include "perform/osc_feed.h"
#include "video/stage_texts.h"
#include "video/tick_stats.h"

namespace {

// The name the user gave the clip: the player opened it already (on the
// readying thread or at the key's press), so nothing is opened here.
std::string layerClipName(const KeySlot& slot) {
  return clipFileName(slot.player && !slot.player->userPath.empty() ? slot.player->userPath : slot.clipPath);
}

}  // namespace

platform::MonitorState describePerformance(const Keymap& keymap, const TickStats& stats) {
  std::string text = stageTexts::bankLine(keymap.currentBank) + "\n" + stageTexts::layersHeading() + "\n";
  std::string clips;
  for (uint32_t i = 0; i < keymap.layerCount && i < KEY_LIST_SIZE; ++i) {
    const uint8_t code = keymap.layerList[i];
    const KeySlot* slot = keymap.slotAt(code);
    // A key without a slot still gets its line, with an empty name.
    const std::string name = slot ? layerClipName(*slot) : std::string();
    text += "  " + stageTexts::clipKeyName(code) + "  " + name + "\n";
    clips += (clips.empty() ? "" : ", ") + name;
  }
  if (keymap.layerCount == 0) text += stageTexts::noLayers() + "\n";
  std::string effects;
  for (const int32_t kind : heldEffectKinds(keymap)) effects += (effects.empty() ? "" : ", ") + stageTexts::effectName(kind);
  text += stageTexts::effectsLine(effects) + "\n";
  text += stageTexts::blendLine(stageTexts::blendModeName(keymap.blendMode)) + "\n";
  text += stageTexts::levelLine(keymap.level, MAX_LEVEL) + "\n";
  text += stageTexts::latchLine(latchModeOn(keymap)) + "\n";
  if (tempoSourceOn(keymap)) {
    const BeatState& beat = keymap.beat;
    // Widened before multiplying: 5,000,000 ms becomes 5,000,000,000 us, more than 32 bits can
    // hold.
    const bool lamp = beatLampLit(beat, int64_t{keymap.tickMs} * 1000);
    text += stageTexts::tempoLine(tempoText(beat), keymap.beatClock->source(), lamp) + "\n";
  }
  if (keymap.oscFeed && keymap.oscFeed->server().listening()) {
    const platform::OscServer& server = keymap.oscFeed->server();
    // One figure adds up messages the feed ignored, malformed packets and dropped messages, and it
    // is shown even at zero while the server listens.
    const uint64_t ignored =
        keymap.oscFeed->ignoredMessages() + server.malformedPackets() + server.droppedMessages();
    text += stageTexts::oscIgnoredLine(ignored) + "\n";
  }
  // The last line carries no newline, so Stage::showOnMonitor puts one in front of the stream line
  // it appends.
  text += stageTexts::rateLine(stats.framesPerSecond, stats.lateFrames);
  return platform::MonitorState{text, stageTexts::monitorTitle(clips)};
}
