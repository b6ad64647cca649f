/*
 * Turns a Take into line-based text and back, and stores that text on disk. Writing goes from
 * writeNewTakeFile through withSoundBeside and writeTakeText into an AtomicOutputFile. Reading
 * goes from readTakeFile through parseTakeText, which feeds a TakeParser one line at a time and
 * then calls finish for the checks that need the whole take. The parser stops at the first bad
 * line, and parseTakeText then empties the take, so no half-read take gets out. The line forms of
 * writer and parser must change together.
 */
#include "takes/take_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "clips/clip_player.h"
#include "files/atomic_output_file.h"
#include "files/file.h"
#include "perform/dik_codes.h"
#include "perform/keymap.h"
#include "perform/blend_mode_words.h"
#include "perform/dik_names.h"
#include "platform/byte_order_mark.h"
#include "platform/printable_text.h"
#include "takes/take_texts.h"

namespace T = take_texts;

namespace {

// The preset effect keys (their slots exist in every bank).
constexpr std::array<uint8_t, 7> EFFECT_KEYS{DIK_LCONTROL, DIK_RCONTROL, DIK_SPACE, DIK_DELETE,
                                             DIK_PRIOR,    DIK_NEXT,     DIK_HOME};
bool isEffectKey(uint8_t code) { return std::find(EFFECT_KEYS.begin(), EFFECT_KEYS.end(), code) != EFFECT_KEYS.end(); }

// A path or name written to the end of its line, as the reader's endText
// takes it back.
std::string escaped(const std::string& text) { return escapedOnOneLine(text, LineEscapes::TAKE_FILE); }

// The sizes are compared first because this form of std::equal reads as many characters of b as a
// has. The casts keep negative chars away from std::tolower, which is undefined for them.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string floatText(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));  // 9 digits bring a float back exactly
  return text;
}

std::string doubleText(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);  // 17 digits bring a double back exactly
  return text;
}

// The division is written even when no option is set. TakeParser::sync takes the words in any
// order.
std::string syncText(const SyncOptions& sync) {
  std::string text = "sync";
  if (sync.strobe) text += " strobe";
  if (sync.layers) text += " layers";
  if (sync.loops) text += " loops";
  return text + ' ' + divisionText(sync.division);
}

// A running beat has three values, a stopped one its tick and "off"; TakeParser::beat tells them
// apart by the number of words.
std::string beatText(const TakeBeat& beat) {
  std::string text = "beat " + std::to_string(beat.ms);
  if (!beat.state.running) return text + " off";
  return text + ' ' + std::to_string(beat.state.anchorUs) + ' ' + std::to_string(beat.state.periodUs);
}

// The warp values are written only for a warped layer, so a line holds two or five values, and
// TakeParser::layer sets warped from that count.
std::string layerText(const TakeLayer& layer) {
  std::string text = "layer " + keyText(layer.code) + ' ' + floatText(layer.startSeconds);
  if (layer.warped)
    text += ' ' + doubleText(layer.speed) + ' ' + doubleText(layer.warpClockSeconds) + ' ' +
            doubleText(layer.warpPositionSeconds);
  return text;
}

}  // namespace

// Expects take.events and take.beats sorted by ms: they are written as they lie, and the parser
// refuses a time that goes back. Where a line is left out, the reader keeps the value of a fresh
// Take.
std::string writeTakeText(const Take& take) {
  std::string out;
  // Only an estimate that saves reallocations; long paths make the string grow past it.
  out.reserve(64 + take.clips.size() * 64 + take.events.size() * 16);
  out += TAKE_MAGIC_LINE;
  out += '\n';
  // An empty name must go without a line, since endText refuses an empty text.
  if (!take.keymapName.empty()) out += "keymap " + escaped(take.keymapName) + '\n';
  out += "length " + std::to_string(take.lengthMs) + '\n';
  if (take.sound)
    out += "sound " + std::to_string(take.sound->firstSampleUs) + ' ' + std::to_string(take.sound->latencyUs) + ' ' +
           std::to_string(take.sound->endsMs) + ' ' + escaped(take.sound->path) + '\n';
  for (const TakeClip& clip : take.clips)
    out += "clip " + std::to_string(clip.bank) + ' ' + std::to_string(clip.index) + ' ' + escaped(clip.path) + '\n';
  const TakeStart& s = take.start;
  out += "start " + std::to_string(s.clockMs) + '\n';
  out += "bank " + std::to_string(s.bank) + '\n';
  // A mode without a word gets no line, because the reader refuses a "blend" with nothing after
  // it.
  if (const std::string_view blend = blendModeWord(s.blendMode); !blend.empty())
    out += "blend " + std::string(blend) + '\n';
  out += "level " + std::to_string(s.level) + '\n';
  out += "alternate " + std::to_string(s.alternateCounter) + '\n';
  out += std::string("strobe ") + (s.strobeToggle ? "on" : "off") + '\n';
  if (s.sync != SyncOptions()) out += syncText(s.sync) + '\n';
  // Written even when no bank is used: "banks" alone reads back as given with none used, which is
  // not the same as no line.
  if (s.bankUsedGiven) {
    out += "banks";
    for (int bank = 0; bank < BANK_COUNT; ++bank)
      if (s.bankUsed[bank]) out += ' ' + std::to_string(bank);
    out += '\n';
  }
  for (const TakeLatch& latch : s.latches)
    out += "latch " + std::to_string(latch.bank) + ' ' + keyText(latch.code) + ' ' + (latch.latchMode ? "1" : "0") +
           ' ' + (latch.latched ? "1" : "0") + '\n';
  for (const TakeEffectPos& position : s.effectPositions)
    out += "effectpos " + std::to_string(position.bank) + ' ' + keyText(position.code) + ' ' +
           std::to_string(position.pos) + '\n';
  if (!s.effects.empty()) {
    out += "effects";
    for (uint8_t code : s.effects) out += ' ' + keyText(code);
    out += '\n';
  }
  for (const TakeLayer& layer : s.layers) out += layerText(layer) + '\n';
  // The beat lines among the events, each after its tick's records as the
  // tick set it.
  auto beat = take.beats.begin();
  // The strict "<" puts a beat after all events of its own tick. Events at 10, 10 and 20 with
  // beats at 10 and 20 come out as 10, 10, beat 10, 20, beat 20; the last one is written by the
  // loop after this one.
  for (const TakeEvent& event : take.events) {
    for (; beat != take.beats.end() && beat->ms < event.ms; ++beat) out += beatText(*beat) + '\n';
    out += std::to_string(event.ms);
    out += event.down ? " down " : " up ";
    out += keyText(event.code);
    out += '\n';
  }
  for (; beat != take.beats.end(); ++beat) out += beatText(*beat) + '\n';
  return out;
}

namespace {

// Call line for each line in order, stop at the first false, then call finish once. Values go
// straight into the caller's take, so after a failure it is partly filled and the caller has to
// reset it. Both references must outlive the parser.
class TakeParser {
 public:
  TakeParser(Take& take, std::string& error) : take_(take), error_(error) {}

  // Reads one line without its line break. For items that hold a single value a repeated line
  // replaces the earlier one; a second sound, or a second clip in one place, is refused.
  bool line(std::string_view text) {
    ++line_;
    if (text.size() > TAKE_MAX_LINE_BYTES) return fail(T::lineTooLong(TAKE_MAX_LINE_BYTES));
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    // The magic line has to be the very first: even a blank line or a comment before it makes the
    // text not a take. Blanks and a comment on the line itself are allowed.
    if (line_ == 1) {
      if (trimmed(stripComment(text)) != TAKE_MAGIC_LINE)
        return fail(T::notATake(TAKE_MAGIC_LINE));
      return true;
    }
    std::string_view rest = trimmedLeft(text);
    std::string_view word = nextWord(rest);
    if (word.empty() || word.front() == '#') return true;
    // A leading digit marks an event, so a time such as "-5" never gets there and ends as an
    // unknown item.
    if (std::isdigit(static_cast<unsigned char>(word.front()))) return event(word, rest);
    // These three get the raw rest of the line, because their text may hold an escaped "#" that
    // stripComment would cut at. endText finds the end of the text itself.
    if (word == "clip") return clip(rest);
    if (word == "keymap") return endText(rest, take_.keymapName, "keymap NAME");
    if (word == "sound") return sound(rest);
    std::vector<std::string_view> words = splitWords(stripComment(rest));
    if (word == "length") return number1(words, "length MS", take_.lengthMs, 0, INT32_MAX);
    if (word == "start") return number1(words, "start MS", take_.start.clockMs, INT32_MIN, INT32_MAX);
    if (word == "bank") return number1(words, "bank 0-11", take_.start.bank, 0, BANK_COUNT - 1);
    if (word == "level") {
      // number1 writes an int32_t, so the value takes a detour; its range check makes the
      // narrowing lossless.
      int32_t level = 0;
      if (!number1(words, "level 0-31", level, 0, MAX_LEVEL)) return false;
      take_.start.level = static_cast<uint8_t>(level);
      return true;
    }
    if (word == "alternate") {
      // number1 does not fit here: values above INT32_MAX are valid for this unsigned counter.
      int64_t value = 0;
      if (words.size() != 1 || !number(words[0], value, 0, UINT32_MAX)) return fail(T::expected("alternate N"));
      take_.start.alternateCounter = static_cast<uint32_t>(value);
      return true;
    }
    if (word == "strobe") {
      if (words.size() == 1 && (words[0] == "on" || words[0] == "off")) {
        take_.start.strobeToggle = words[0] == "on";
        return true;
      }
      return fail(T::asString(T::EXPECTED_STROBE));
    }
    if (word == "blend") {
      const std::optional<int32_t> blend = words.size() == 1 ? blendModeForWord(words[0]) : std::nullopt;
      if (blend) {
        take_.start.blendMode = *blend;
        return true;
      }
      return fail(T::asString(T::EXPECTED_BLEND));
    }
    if (word == "banks") return banks(words);
    if (word == "latch") return latch(words);
    if (word == "effectpos") return effectPos(words);
    if (word == "effects") return effects(words);
    if (word == "layer") return layer(words);
    if (word == "sync") return sync(words);
    if (word == "beat") return beat(words);
    // An unknown item refuses the whole take; it is not skipped.
    return fail(T::unknownItem(word));
  }

  // Checks and adjustments that have to wait for the last line, as the items may come in any order
  // after the magic line.
  bool finish() {
    // No line was read at all, which happens when the text is empty or holds only a byte order
    // mark.
    if (line_ == 0) return fail(T::asString(T::EMPTY_FILE));
    // What the state names must exist on the keymap the take describes.
    for (const TakeLayer& layer : take_.start.layers) {
      // A layer names only its key; its bank is the start bank, which may be given after the layer
      // line. So the clip can be looked up only now.
      const bool found = std::any_of(take_.clips.begin(), take_.clips.end(), [&](const TakeClip& clip) {
        return clip.bank == take_.start.bank && Keymap::keyCodeForIndex(clip.index) == layer.code;
      });
      if (!found) {
        // Puts the error on the line that gave this layer, not on the last line read. The layer's
        // place in the vector is its index in layerLines_.
        line_ = layerLines_[&layer - take_.start.layers.data()];
        return fail(T::layerWithoutClip(keyText(layer.code), take_.start.bank));
      }
    }
    // A stated length never cuts off what was recorded: with "length 500" and a last beat at 900
    // the take lasts at least 900 ms.
    take_.lengthMs = std::max(take_.lengthMs, take_.lastEventMs());
    if (!take_.beats.empty()) take_.lengthMs = std::max(take_.lengthMs, take_.beats.back().ms);
    return true;
  }

 private:
  // Returns false so that a caller can report and leave in one statement. The line number comes
  // from line_ as it stands.
  bool fail(const std::string& what) {
    error_ = T::atLine(line_, what);
    return false;
  }

  static std::string_view trimmedLeft(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    return text;
  }
  static std::string_view trimmed(std::string_view text) {
    text = trimmedLeft(text);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
  }
  // Cuts at the first "#" and knows no escapes, so it must not be used on a line that ends in a
  // path or name.
  static std::string_view stripComment(std::string_view text) {
    const size_t hash = text.find('#');
    return hash == std::string_view::npos ? text : text.substr(0, hash);
  }
  // Takes the word off the front of text, which the caller sees. An empty result means that only
  // blanks were left; splitWords ends on it.
  static std::string_view nextWord(std::string_view& text) {
    text = trimmedLeft(text);
    size_t end = 0;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
  }
  // The words are views into text and are valid only as long as the line they came from.
  static std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    for (std::string_view word = nextWord(text); !word.empty(); word = nextWord(text)) words.push_back(word);
    return words;
  }
  // The number must fill the whole text: "12x" fails because from_chars stops at the "x", and a
  // value too large for int64_t fails by its status. A number outside low to high is still stored
  // in value, so use value only after true.
  static bool number(std::string_view text, int64_t& value, int64_t low, int64_t high) {
    auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    return status == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
  }
  // For an item with exactly one number. out is left alone on failure, and low and high must lie
  // within int32_t for the cast to keep the value.
  bool number1(const std::vector<std::string_view>& words, const char* form, int32_t& out, int64_t low, int64_t high) {
    int64_t value = 0;
    if (words.size() != 1 || !number(words[0], value, low, high))
      return fail(T::expectedNumber(form, low, high));
    out = static_cast<int32_t>(value);
    return true;
  }
  bool key(std::string_view text, uint8_t& code) {
    std::optional<uint8_t> parsed = parseKey(text);
    // Code 0 is refused even when parseKey yields it.
    if (!parsed || *parsed == 0)
      return fail(T::unknownKey(text));
    code = *parsed;
    return true;
  }
  bool bankNumber(std::string_view text, int& bank) {
    int64_t value = 0;
    if (!number(text, value, 0, BANK_COUNT - 1)) return fail(T::badBank(text));
    bank = static_cast<int>(value);
    return true;
  }

  // The rest of the line up to an unescaped "#", with its escapes undone.
  bool endText(std::string_view text, std::string& out, const char* form) {
    out.clear();
    text = trimmedLeft(text);
    size_t kept = 0;  // blanks up to here were escaped and belong to the text
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '#') break;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (++i == text.size()) return fail(T::asString(T::BACKSLASH_AT_END));
      const char next = text[i];
      // Apart from "n" and "r", an escaped character stands for itself, so "\#" gives "#" and two
      // backslashes give one.
      out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
      // Guards escaped blanks from the trimming below: after "set", an escaped blank and two plain
      // ones, kept is 4, and only the two plain blanks are dropped.
      kept = out.size();
    }
    while (out.size() > kept && std::isspace(static_cast<unsigned char>(out.back()))) out.pop_back();
    // Also reached when a comment follows at once, as nothing was collected before the "#".
    if (out.empty()) return fail(T::expected(form));
    return true;
  }

  // The order is fixed: bank and index are range-checked before they index clipTaken_, and the
  // place is marked only once the path has been read.
  bool clip(std::string_view rest) {
    std::string_view bankText = nextWord(rest);
    std::string_view indexText = nextWord(rest);
    int bank = 0;
    int64_t index = 0;
    if (bankText.empty() || indexText.empty()) return fail(T::expected("clip BANK INDEX PATH"));
    if (!bankNumber(bankText, bank)) return false;
    if (!number(indexText, index, 0, KEYS_PER_BANK - 1))
      return fail(T::badKeyIndex(indexText));
    TakeClip clip{bank, static_cast<int>(index), {}};
    if (!endText(rest, clip.path, "clip BANK INDEX PATH")) return false;
    if (clipTaken_[bank][clip.index]) return fail(T::clipTwice(bank, index));
    clipTaken_[bank][clip.index] = true;
    take_.clips.push_back(std::move(clip));
    return true;
  }

  // Builds the sound aside and hands it to the take only when the whole line is valid.
  bool sound(std::string_view rest) {
    constexpr const char* FORM = "sound FIRST_US LATENCY_US ENDS_MS PATH";
    if (take_.sound) return fail(T::asString(T::SOUND_TWICE));
    std::string_view firstText = nextWord(rest);
    std::string_view latencyText = nextWord(rest);
    std::string_view endsText = nextWord(rest);
    // Testing the third word covers all three, since nextWord stays empty once the line has run
    // out.
    if (endsText.empty()) return fail(T::expected(FORM));
    TakeSound sound;
    int64_t ends = 0;
    if (!number(firstText, sound.firstSampleUs, -TAKE_MAX_ANCHOR_US, TAKE_MAX_ANCHOR_US))
      return fail(T::badSoundNumber("start", firstText));
    if (!number(latencyText, sound.latencyUs, 0, TAKE_MAX_SOUND_LATENCY_US))
      return fail(T::badSoundNumber("latency", latencyText));
    // -1 is let through for a sound with no end of its own; takeSoundLengthMs then counts to the
    // end of the take.
    if (!number(endsText, ends, -1, INT32_MAX)) return fail(T::badSoundNumber("end", endsText));
    sound.endsMs = static_cast<int32_t>(ends);
    if (!endText(rest, sound.path, FORM)) return false;
    take_.sound = std::move(sound);
    return true;
  }

  // "down" and "up" may be in any case, unlike the item words, which must be lower case.
  bool event(std::string_view msText, std::string_view rest) {
    std::vector<std::string_view> words = splitWords(stripComment(rest));
    int64_t ms = 0;
    if (words.size() != 2) return fail(T::asString(T::EXPECTED_EVENT));
    if (!number(msText, ms, 0, INT32_MAX)) return fail(T::badTime(msText));
    TakeEvent event;
    event.ms = static_cast<int32_t>(ms);
    if (equalsIgnoringCase(words[0], "down"))
      event.down = true;
    else if (!equalsIgnoringCase(words[0], "up"))
      return fail(T::neitherDownNorUp(words[0]));
    if (!key(words[1], event.code)) return false;
    // Equal times are fine, as several keys can change in one tick: after 120 another 120 passes
    // and 119 is refused.
    if (!take_.events.empty() && event.ms < take_.events.back().ms)
      return fail(T::timeGoesBack(ms, take_.events.back().ms));
    if (take_.events.size() >= TAKE_MAX_EVENTS) return fail(T::tooManyEvents(TAKE_MAX_EVENTS));
    take_.events.push_back(event);
    return true;
  }

  // Each such line starts from all banks unused, so a second one replaces the first and does not
  // add to it.
  bool banks(const std::vector<std::string_view>& words) {
    take_.start.bankUsedGiven = true;
    take_.start.bankUsed.fill(false);
    for (std::string_view word : words) {
      int bank = 0;
      if (!bankNumber(word, bank)) return false;
      take_.start.bankUsed[bank] = true;
    }
    return true;
  }

  // Leaves out unchanged unless the text is exactly "0" or "1".
  static bool flag(std::string_view text, bool& out) {
    if (text != "0" && text != "1") return false;
    out = text == "1";
    return true;
  }

  bool latch(const std::vector<std::string_view>& words) {
    TakeLatch latch;
    if (words.size() != 4) return fail(T::expected("latch BANK KEY MODE LATCHED"));
    if (!bankNumber(words[0], latch.bank) || !key(words[1], latch.code)) return false;
    if (!flag(words[2], latch.latchMode) || !flag(words[3], latch.latched))
      return fail(T::asString(T::LATCH_FLAGS));
    // Bounds the memory a file can claim; repeated lines for one bank and key are kept up to this
    // count.
    if (take_.start.latches.size() >= static_cast<size_t>(BANK_COUNT) * SLOT_TABLE_SIZE) return fail(T::tooManyLines("latch"));
    take_.start.latches.push_back(latch);
    return true;
  }

  bool effectPos(const std::vector<std::string_view>& words) {
    TakeEffectPos position;
    int64_t pos = 0;
    if (words.size() != 3) return fail(T::expected("effectpos BANK KEY POSITION"));
    if (!bankNumber(words[0], position.bank) || !key(words[1], position.code)) return false;
    if (!number(words[2], pos, 0, KEY_LIST_SIZE - 1)) return fail(T::asString(T::EFFECT_POSITION));
    if (!isEffectKey(position.code)) return fail(T::notAnEffectKey(keyText(position.code)));
    if (take_.start.effectPositions.size() >= static_cast<size_t>(BANK_COUNT) * SLOT_TABLE_SIZE)
      return fail(T::tooManyLines("effectpos"));
    position.pos = static_cast<int32_t>(pos);
    take_.start.effectPositions.push_back(position);
    return true;
  }

  // Replaces an earlier list and keeps the order of the words. The count is checked before the
  // first key is stored.
  bool effects(const std::vector<std::string_view>& words) {
    take_.start.effects.clear();
    if (words.size() > static_cast<size_t>(KEY_LIST_SIZE)) return fail(T::asString(T::TOO_MANY_EFFECTS));
    for (std::string_view word : words) {
      uint8_t code = 0;
      if (!key(word, code)) return false;
      if (!isEffectKey(code)) return fail(T::notAnEffectKey(keyText(code)));
      take_.start.effects.push_back(code);
    }
    return true;
  }

  template <typename Real>
  static bool real(std::string_view text, Real& value) {
    // from_chars accepts "inf" and "nan" as numbers, so isfinite has to refuse them. As in number,
    // the whole text must be used up.
    auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    return status == std::errc() && end == text.data() + text.size() && std::isfinite(value);
  }

  // Two words give a plain layer and five a warped one; three or four are refused rather than read
  // in part.
  bool layer(const std::vector<std::string_view>& words) {
    TakeLayer layer;
    if (words.size() != 2 && words.size() != 5) return fail(T::expected("layer KEY START [SPEED WARPCLOCK WARPPOS]"));
    if (!key(words[0], layer.code)) return false;
    float start = 0.0f;
    if (!real(words[1], start)) return fail(T::badStart(words[1]));
    if (words.size() == 5) {
      layer.warped = true;
      // A speed of 0 or below is refused, while MAX_SPEED itself is still allowed.
      if (!real(words[2], layer.speed) || layer.speed <= 0.0 || layer.speed > ClipPlayer::MAX_SPEED)
        return fail(T::badSpeed(words[2], ClipPlayer::MAX_SPEED));
      if (!real(words[3], layer.warpClockSeconds)) return fail(T::badNumber("warp clock", words[3]));
      if (!real(words[4], layer.warpPositionSeconds)) return fail(T::badNumber("warp position", words[4]));
    }
    // Must come before the layer is stored: layerLines_ has room for MAX_LAYERS entries only.
    if (take_.start.layers.size() >= MAX_LAYERS) return fail(T::asString(T::TOO_MANY_LAYERS));
    for (const TakeLayer& other : take_.start.layers)
      if (other.code == layer.code) return fail(T::layerTwice(keyText(layer.code)));
    layer.startSeconds = start;
    take_.start.layers.push_back(layer);
    layerLines_[take_.start.layers.size() - 1] = line_;
    return true;
  }

  bool sync(const std::vector<std::string_view>& words) {
    SyncOptions sync;
    bool divisionGiven = false;
    for (std::string_view word : words) {
      // The option the word sets, or the division.
      bool* given = word == "strobe"   ? &sync.strobe
                    : word == "layers" ? &sync.layers
                    : word == "loops"  ? &sync.loops
                                       : &divisionGiven;
      // given points at the option's own flag, which doubles as the mark that it was seen: in
      // "strobe strobe" the second word finds it set and is refused. A word that is no option has
      // to be a division, and divisionGiven marks that one.
      if (given == &divisionGiven && !parseDivision(word, sync.division)) return fail(T::unknownSyncWord(word));
      if (*given) return fail(T::syncWordTwice(word));
      *given = true;
    }
    take_.start.sync = sync;
    return true;
  }

  bool beat(const std::vector<std::string_view>& words) {
    constexpr const char* FORM = "beat MS ANCHOR_US PERIOD_US\" or \"beat MS off";
    if (words.size() != 2 && words.size() != 3) return fail(T::expected(FORM));
    TakeBeat beat;
    int64_t ms = 0;
    if (!number(words[0], ms, 0, INT32_MAX)) return fail(T::badTime(words[0]));
    beat.ms = static_cast<int32_t>(ms);
    if (words.size() == 2) {
      // With "off" the state stays BeatState{}, the form in which a stopped clock is kept.
      if (words[1] != "off") return fail(T::expected(FORM));
    } else {
      beat.state.running = true;
      if (!number(words[1], beat.state.anchorUs, -TAKE_MAX_ANCHOR_US, TAKE_MAX_ANCHOR_US))
        return fail(T::badBeatAnchor(words[1]));
      if (!number(words[2], beat.state.periodUs, MIN_BEAT_PERIOD_US, MAX_BEAT_PERIOD_US))
        return fail(T::badBeatPeriod(words[2], MIN_BEAT_PERIOD_US, MAX_BEAT_PERIOD_US));
    }
    // Beats are ordered among themselves only; a beat line may follow an event with a later time.
    // takeBeatAt needs this order for its search.
    if (!take_.beats.empty() && beat.ms < take_.beats.back().ms)
      return fail(T::beatTimeGoesBack(ms, take_.beats.back().ms));
    if (take_.beats.size() >= TAKE_MAX_EVENTS) return fail(T::tooManyLines("beat"));
    take_.beats.push_back(beat);
    return true;
  }

  Take& take_;
  std::string& error_;
  // Counts from 1, as line raises it before anything else; finish may set it back to a layer's
  // line for its error.
  int line_ = 0;
  // The bank and index pairs that already have a clip.
  std::array<std::array<bool, KEYS_PER_BANK>, BANK_COUNT> clipTaken_{};
  // The line number of each entry in take_.start.layers, by the same index.
  std::array<int, MAX_LAYERS> layerLines_{};
};

}  // namespace

// Whatever take held before is dropped at the start. On failure it is left as a fresh Take, and
// error says why.
bool parseTakeText(std::string_view text, Take& take, std::string& error) {
  take = Take();
  TakeParser parser(take, error);
  if (text.size() > TAKE_MAX_FILE_BYTES) {
    error = T::fileTooLarge(TAKE_MAX_FILE_BYTES >> 20);
    return false;
  }
  text = withoutByteOrderMark(text);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // For a last line without a line break end is npos, and substr then gives all that is left.
    const std::string_view line = text.substr(0, end);
    if (!parser.line(line)) {
      take = Take();
      return false;
    }
    // Needed to stop: npos + 1 wraps to 0, so the same line would be read again and again.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  if (!parser.finish()) {
    take = Take();
    return false;
  }
  return true;
}

namespace {

// The sound file's name alone when it lies in the take file's folder, so
// that a folder of takes can be moved whole.
Take withSoundBeside(const Take& take, const std::string& takePath) {
  // Works on a copy, so the caller's take keeps the full path that it needs in memory.
  Take out = take;
  if (!out.sound) return out;
  const std::filesystem::path sound(out.sound->path);
  // The folders are compared as written, without asking the file system: another spelling of the
  // same folder keeps its absolute path.
  if (sound.is_absolute() && sound.parent_path() == std::filesystem::path(takePath).parent_path())
    out.sound->path = sound.filename().string();
  return out;
}

}  // namespace

// When the file cannot be opened or is too large, take is left as it was; a text that fails to
// parse empties it.
bool readTakeFile(const std::string& path, Take& take, std::string& error) {
  File file = File::openRead(path, error);
  if (!file.isOpen()) return false;
  std::string text;
  std::array<char, 65536> chunk;
  for (size_t got = file.read(chunk.data(), chunk.size()); got > 0; got = file.read(chunk.data(), chunk.size())) {
    // Checked before the chunk is added, so text never grows past the limit however long the file
    // is.
    if (text.size() + got > TAKE_MAX_FILE_BYTES) {
      error = T::fileTooLarge(TAKE_MAX_FILE_BYTES >> 20);
      return false;
    }
    text.append(chunk.data(), got);
  }
  if (!parseTakeText(text, take, error)) return false;
  // Undoes withSoundBeside: "set.flac" in /music/set.take becomes /music/set.flac. The folder is
  // that of the path given now, so a moved folder still finds its sound.
  if (take.sound && std::filesystem::path(take.sound->path).is_relative())
    take.sound->path = (std::filesystem::path(path).parent_path() / take.sound->path).string();
  return true;
}

// False with existed set means the name was taken, and TakeArchive::writePending then tries the
// next number; false without it is a failure told by error.
bool writeNewTakeFile(const std::string& path, const Take& take, bool& existed, std::string& error) {
  existed = false;
  const std::string text = writeTakeText(withSoundBeside(take, path));
  // Each step runs only when the one before it succeeded, and existed can turn true only in
  // commitAsNew, after all the text was written.
  AtomicOutputFile out;
  // A device or a pipe of that name counts as taken: nothing is written into it.
  return out.create(path, error, AtomicOutputFile::Special::LEAVE_ALONE) &&
         out.writeAll(text.data(), text.size(), error) && out.commitAsNew(existed, error);
}
