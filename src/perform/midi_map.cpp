/*
 * Holds the rules that tie MIDI messages to actions, and reads and writes them as text.
 * parseMidiMap splits text into lines and words and has parseLine check each one; formatMidiMap
 * writes the same grammar back. While playing, translateMidi looks a message up with MidiMap::find
 * and returns a key, tap, level or bank action. Channels and banks count from 0 in memory and from
 * 1 in the text, whereas note, controller and program numbers are the same in both.
 */
#include "perform/midi_map.h"

#include <charconv>
#include <optional>

#include "perform/constants.h"
#include "perform/dik_codes.h"
#include "perform/dik_names.h"
#include "perform/panel_key_codes.h"
#include "platform/byte_order_mark.h"
#include "platform/printable_text.h"

namespace {

constexpr int DEFAULT_FIRST_CLIP_NOTE = 36;
// Follows straight on the 40 clip notes, 36 to 75; a different number of panel keys would need a
// different start here.
constexpr int DEFAULT_FIRST_EFFECT_NOTE = 76;
constexpr uint8_t DEFAULT_LEVEL_CONTROLLER = 1;
// A switch sends 127 when pressed and 0 when let go; half way is pressed.
constexpr uint8_t TAP_CONTROLLER_VALUE = 64;

// The effect and blend-mode keys in the order installPresets adds them.
constexpr uint8_t PRESET_EFFECT_KEYS[] = {DIK_LCONTROL, DIK_RCONTROL, DIK_SPACE, DIK_LMENU,  DIK_RMENU,
                                          DIK_LSHIFT,   DIK_RSHIFT,   DIK_INSERT, DIK_DELETE, DIK_RETURN,
                                          DIK_PRIOR,    DIK_NEXT,     DIK_HOME};

// The whole word must be a decimal number within low and high, both included. Because end is
// compared with the word's end, "12x" is refused instead of being read as 12.
std::optional<int> number(std::string_view word, int low, int high) {
  int value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size() || value < low || value > high) return std::nullopt;
  return value;
}

// The words are views into line, so the text behind it must outlive them. A carriage return counts
// as a blank, which lets files with Windows line ends parse.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// One line's mapping, or the reason it is none.
std::optional<MidiMapping> parseLine(const std::vector<std::string_view>& w, std::string& error) {
  // w must hold at least one word; parseMidiMap skips lines that have none.
  MidiMapping m;
  if (w[0] == "note") {
    m.source = MidiSource::Note;
  } else if (w[0] == "cc") {
    m.source = MidiSource::Control;
  } else if (w[0] == "program") {
    m.source = MidiSource::Program;
  } else {
    error = "unknown message " + quotedToken(w[0]) + " (note, cc or program)";
    return std::nullopt;
  }
  size_t i = 1;
  if (i >= w.size()) {
    error = "missing number after " + std::string(w[0]);
    return std::nullopt;
  }
  const auto n = number(w[i], 0, 127);
  if (!n) {
    error = "bad number " + quotedToken(w[i]) + " (0 to 127)";
    return std::nullopt;
  }
  m.number = static_cast<uint8_t>(*n);
  ++i;
  if (i < w.size() && w[i] == "channel") {
    const auto c = i + 1 < w.size() ? number(w[i + 1], 1, 16) : std::nullopt;
    if (!c) {
      error = "bad channel" + (i + 1 < w.size() ? " " + quotedToken(w[i + 1]) : std::string()) + " (1 to 16)";
      return std::nullopt;
    }
    // Stored from 0 to match the low four bits of a status byte: "channel 10" becomes 9.
    m.channel = *c - 1;
    i += 2;
  }
  if (i >= w.size()) {
    error = "missing what it does (key, level, bank or tap)";
    return std::nullopt;
  }
  const std::string_view target = w[i++];
  // The number of words a complete line has. A target with an argument raises it by one: "cc 1
  // level" wants 3 words, "program 3 bank 4" wants 4, and anything beyond is an error.
  size_t wanted = i;
  if (target == "key" && m.source == MidiSource::Note) {
    const auto code = i < w.size() ? parseKey(w[i]) : std::nullopt;
    // Code 0 is refused as well, since keyDown and keyUp ignore it.
    if (!code || *code == 0) {
      error = i < w.size() ? "unknown key name " + quotedToken(w[i]) : "missing key name";
      return std::nullopt;
    }
    m.target = MidiTarget::Key;
    m.value = *code;
    wanted = i + 1;
  } else if (target == "level" && m.source == MidiSource::Control) {
    m.target = MidiTarget::Level;
  } else if (target == "tap" && m.source != MidiSource::Program) {
    m.target = MidiTarget::Tap;
  } else if (target == "bank" && m.source == MidiSource::Program) {
    const auto bank = i < w.size() ? number(w[i], 1, BANK_COUNT) : std::nullopt;
    if (!bank) {
      error = "bad bank" + (i < w.size() ? " " + quotedToken(w[i]) : std::string()) + " (1 to 12)";
      return std::nullopt;
    }
    m.target = MidiTarget::Bank;
    m.value = static_cast<uint8_t>(*bank - 1);
    wanted = i + 1;
  } else {
    error = quotedToken(target) + " cannot follow " + std::string(w[0]) +
            " (note takes key or tap, cc takes level or tap, program takes bank)";
    return std::nullopt;
  }
  if (w.size() > wanted) {
    error = "unexpected " + quotedToken(w[wanted]);
    return std::nullopt;
  }
  return m;
}

const char* sourceWord(MidiSource source) {
  switch (source) {
    case MidiSource::Note:
      return "note";
    case MidiSource::Control:
      return "cc";
    case MidiSource::Program:
      return "program";
  }
  return "note";
}

}  // namespace

// Everything answers on any channel: notes 36 to 75 play the panel keys, 76 to 88 the 13 effect
// keys, controller 1 sets the level, and programs 0 to 11 choose the banks.
MidiMap MidiMap::defaults() {
  MidiMap map;
  for (int i = 0; i < KEYS_PER_BANK; ++i)
    map.mappings.push_back({MidiSource::Note, static_cast<uint8_t>(DEFAULT_FIRST_CLIP_NOTE + i), MIDI_ANY_CHANNEL,
                            MidiTarget::Key, panelKeyCode(i)});
  int note = DEFAULT_FIRST_EFFECT_NOTE;
  for (uint8_t code : PRESET_EFFECT_KEYS)
    map.mappings.push_back({MidiSource::Note, static_cast<uint8_t>(note++), MIDI_ANY_CHANNEL, MidiTarget::Key, code});
  map.mappings.push_back({MidiSource::Control, DEFAULT_LEVEL_CONTROLLER, MIDI_ANY_CHANNEL, MidiTarget::Level, 0});
  for (int bank = 0; bank < BANK_COUNT; ++bank)
    map.mappings.push_back({MidiSource::Program, static_cast<uint8_t>(bank), MIDI_ANY_CHANNEL, MidiTarget::Bank,
                            static_cast<uint8_t>(bank)});
  return map;
}

// A mapping for the exact channel wins wherever it stands in the list; otherwise the first
// any-channel one is used, or null when there is none. The result points into mappings, so it must
// not be kept across a change to them.
const MidiMapping* MidiMap::find(MidiSource source, uint8_t number, uint8_t channel) const {
  const MidiMapping* any = nullptr;
  for (const MidiMapping& m : mappings) {
    if (m.source != source || m.number != number) continue;
    if (m.channel == channel) return &m;
    if (m.channel == MIDI_ANY_CHANNEL && !any) any = &m;
  }
  return any;
}

void MidiMap::learnNote(uint8_t note, uint8_t code) {
  // Removes the note's mappings on every channel. One left for a single channel would win over the
  // new any-channel mapping in find.
  std::erase_if(mappings, [note](const MidiMapping& m) { return m.source == MidiSource::Note && m.number == note; });
  mappings.push_back({MidiSource::Note, note, MIDI_ANY_CHANNEL, MidiTarget::Key, code});
}

// All or nothing: the first bad line empties the map and is reported with its number, counted from
// 1 with blank and comment lines included.
MidiMapParse parseMidiMap(std::string_view text) {
  MidiMapParse result;
  text = withoutByteOrderMark(text);
  int lineNumber = 0;
  size_t start = 0;
  // With <=, empty text and the empty rest after a final newline still pass through as a blank
  // line; the break below ends the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    ++lineNumber;
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const auto w = words(line);
    if (!w.empty()) {
      std::string error;
      const auto mapping = parseLine(w, error);
      if (mapping) {
        // Only the same source, number and channel clash. "note 60" and "note 60 channel 2" may
        // stand together, as find prefers the exact channel. The message goes into the same error
        // string parseLine uses, so one test covers both.
        for (const MidiMapping& m : result.map.mappings) {
          if (m.source == mapping->source && m.number == mapping->number && m.channel == mapping->channel) {
            error = std::string(sourceWord(m.source)) + " " + std::to_string(m.number) +
                    (m.channel == MIDI_ANY_CHANNEL ? "" : " channel " + std::to_string(m.channel + 1)) +
                    " is mapped twice";
            break;
          }
        }
      }
      if (!error.empty()) {
        result.map.mappings.clear();
        result.line = lineNumber;
        result.error = "line " + std::to_string(lineNumber) + ": " + error;
        return result;
      }
      result.map.mappings.push_back(*mapping);
    }
    if (end == text.size()) break;
    start = end + 1;
  }
  result.ok = true;
  return result;
}

std::string formatMidiMap(const MidiMap& map) {
  // Starts with #, so parseMidiMap skips it when the text is read back.
  std::string text = "# Velvamix MIDI map: one mapping per line (see the README).\n";
  for (const MidiMapping& m : map.mappings) {
    text += sourceWord(m.source);
    text += " " + std::to_string(m.number);
    if (m.channel != MIDI_ANY_CHANNEL) text += " channel " + std::to_string(m.channel + 1);
    switch (m.target) {
      case MidiTarget::Key:
        text += " key " + keyText(m.value);
        break;
      case MidiTarget::Level:
        text += " level";
        break;
      case MidiTarget::Bank:
        text += " bank " + std::to_string(m.value + 1);
        break;
      case MidiTarget::Tap:
        text += " tap";
        break;
    }
    text += "\n";
  }
  return text;
}

uint8_t levelForControllerValue(uint8_t value) {
  if (value > 127) value = 127;
  // Adding 63, just under half of 127, rounds to the nearest level. The ends are exact: 0 gives 0
  // and 127 gives MAX_LEVEL. The product is computed as int, so it does not wrap at 255.
  return static_cast<uint8_t>((value * MAX_LEVEL + 63) / 127);
}

uint8_t fKeyForBank(int bank) {
  if (bank >= 0 && bank < 10) return static_cast<uint8_t>(DIK_F1 + bank);
  // F11 and F12 need their own cases because their codes do not follow F10's. A bank outside 0 to
  // 11 gives 0, which is no key.
  if (bank == 10) return DIK_F11;
  if (bank == 11) return DIK_F12;
  return 0;
}

MidiAction translateMidi(const MidiMap& map, const platform::MidiMessage& message) {
  // A channel message keeps its kind in the high four bits and its channel in the low four: 0x93
  // is a note-on for channel 3, written as 4 in the text.
  const uint8_t kind = message.status & 0xF0;
  const uint8_t channel = message.status & 0x0F;
  MidiAction action;
  switch (kind) {
    case 0x80:
    case 0x90: {
      const MidiMapping* m = map.find(MidiSource::Note, message.data1 & 0x7F, channel);
      // A note-on with velocity 0 counts as a release, as MIDI allows, so the key does not stay
      // held.
      const bool down = kind == 0x90 && (message.data2 & 0x7F) > 0;
      if (m && m->target == MidiTarget::Tap) {
        // A tap acts on the press alone; feed adds the Tab release itself.
        if (down) action.kind = MidiAction::Kind::Tap;
        return action;
      }
      if (!m || m->target != MidiTarget::Key) return action;
      action.kind = down ? MidiAction::Kind::KeyDown : MidiAction::Kind::KeyUp;
      action.value = m->value;
      return action;
    }
    case 0xB0: {
      const MidiMapping* m = map.find(MidiSource::Control, message.data1 & 0x7F, channel);
      if (m && m->target == MidiTarget::Tap) {
        // Lower values, such as a switch's 0 on release, do nothing.
        if ((message.data2 & 0x7F) >= TAP_CONTROLLER_VALUE) action.kind = MidiAction::Kind::Tap;
        return action;
      }
      if (!m || m->target != MidiTarget::Level) return action;
      action.kind = MidiAction::Kind::Level;
      action.value = levelForControllerValue(message.data2 & 0x7F);
      return action;
    }
    case 0xC0: {
      const MidiMapping* m = map.find(MidiSource::Program, message.data1 & 0x7F, channel);
      // The range test also covers maps not built by the parser, so that fKeyForBank gets only
      // banks that have a key.
      if (!m || m->target != MidiTarget::Bank || m->value >= BANK_COUNT) return action;
      action.kind = MidiAction::Kind::Bank;
      action.value = m->value;
      return action;
    }
    default:
      return action;
  }
}
