/*
 * Converts between key codes and their text form, using one table for both directions. keyText
 * writes a name, or a hex number for a code without one, and parseKey reads either form back, as
 * well as decimal numbers. Failed parsing gives nullopt, and an unknown code gives dikNameForCode
 * an empty name.
 */
#include "perform/dik_names.h"

#include <array>
#include <cctype>
#include <charconv>
#include <string>

namespace {

struct DikName {
  std::string_view name;
  uint8_t code;
};

// Names must be in upper case, since lookups raise the input before comparing. Both searches take
// the first match, so a repeated name or code would hide the later entry.
constexpr std::array DIK_NAMES = {
    DikName{"ESCAPE", DIK_ESCAPE},
    DikName{"1", DIK_1}, DikName{"2", DIK_2}, DikName{"3", DIK_3}, DikName{"4", DIK_4},
    DikName{"5", DIK_5}, DikName{"6", DIK_6}, DikName{"7", DIK_7}, DikName{"8", DIK_8},
    DikName{"9", DIK_9}, DikName{"0", DIK_0},
    DikName{"MINUS", DIK_MINUS}, DikName{"EQUALS", DIK_EQUALS}, DikName{"BACK", DIK_BACK},
    DikName{"TAB", DIK_TAB},
    DikName{"Q", DIK_Q}, DikName{"W", DIK_W}, DikName{"E", DIK_E}, DikName{"R", DIK_R},
    DikName{"T", DIK_T}, DikName{"Y", DIK_Y}, DikName{"U", DIK_U}, DikName{"I", DIK_I},
    DikName{"O", DIK_O}, DikName{"P", DIK_P},
    DikName{"LBRACKET", DIK_LBRACKET}, DikName{"RBRACKET", DIK_RBRACKET},
    DikName{"RETURN", DIK_RETURN}, DikName{"LCONTROL", DIK_LCONTROL},
    DikName{"A", DIK_A}, DikName{"S", DIK_S}, DikName{"D", DIK_D}, DikName{"F", DIK_F},
    DikName{"G", DIK_G}, DikName{"H", DIK_H}, DikName{"J", DIK_J}, DikName{"K", DIK_K},
    DikName{"L", DIK_L}, DikName{"SEMICOLON", DIK_SEMICOLON},
    DikName{"APOSTROPHE", DIK_APOSTROPHE}, DikName{"GRAVE", DIK_GRAVE},
    DikName{"LSHIFT", DIK_LSHIFT}, DikName{"BACKSLASH", DIK_BACKSLASH},
    DikName{"Z", DIK_Z}, DikName{"X", DIK_X}, DikName{"C", DIK_C}, DikName{"V", DIK_V},
    DikName{"B", DIK_B}, DikName{"N", DIK_N}, DikName{"M", DIK_M},
    DikName{"COMMA", DIK_COMMA}, DikName{"PERIOD", DIK_PERIOD}, DikName{"SLASH", DIK_SLASH},
    DikName{"RSHIFT", DIK_RSHIFT}, DikName{"MULTIPLY", DIK_MULTIPLY},
    DikName{"LMENU", DIK_LMENU}, DikName{"SPACE", DIK_SPACE}, DikName{"CAPITAL", DIK_CAPITAL},
    DikName{"F1", DIK_F1}, DikName{"F2", DIK_F2}, DikName{"F3", DIK_F3}, DikName{"F4", DIK_F4},
    DikName{"F5", DIK_F5}, DikName{"F6", DIK_F6}, DikName{"F7", DIK_F7}, DikName{"F8", DIK_F8},
    DikName{"F9", DIK_F9}, DikName{"F10", DIK_F10},
    DikName{"NUMLOCK", DIK_NUMLOCK}, DikName{"SCROLL", DIK_SCROLL},
    DikName{"NUMPAD7", DIK_NUMPAD7}, DikName{"NUMPAD8", DIK_NUMPAD8},
    DikName{"NUMPAD9", DIK_NUMPAD9}, DikName{"SUBTRACT", DIK_SUBTRACT},
    DikName{"NUMPAD4", DIK_NUMPAD4}, DikName{"NUMPAD5", DIK_NUMPAD5},
    DikName{"NUMPAD6", DIK_NUMPAD6}, DikName{"ADD", DIK_ADD},
    DikName{"NUMPAD1", DIK_NUMPAD1}, DikName{"NUMPAD2", DIK_NUMPAD2},
    DikName{"NUMPAD3", DIK_NUMPAD3}, DikName{"NUMPAD0", DIK_NUMPAD0},
    DikName{"DECIMAL", DIK_DECIMAL}, DikName{"OEM_102", DIK_OEM_102},
    DikName{"F11", DIK_F11}, DikName{"F12", DIK_F12},
    DikName{"NUMPADENTER", DIK_NUMPADENTER}, DikName{"RCONTROL", DIK_RCONTROL},
    DikName{"DIVIDE", DIK_DIVIDE}, DikName{"SYSRQ", DIK_SYSRQ}, DikName{"RMENU", DIK_RMENU},
    DikName{"PAUSE", DIK_PAUSE}, DikName{"HOME", DIK_HOME}, DikName{"UP", DIK_UP},
    DikName{"PRIOR", DIK_PRIOR}, DikName{"LEFT", DIK_LEFT}, DikName{"RIGHT", DIK_RIGHT},
    DikName{"END", DIK_END}, DikName{"DOWN", DIK_DOWN}, DikName{"NEXT", DIK_NEXT},
    DikName{"INSERT", DIK_INSERT}, DikName{"DELETE", DIK_DELETE},
    DikName{"LWIN", DIK_LWIN}, DikName{"RWIN", DIK_RWIN}, DikName{"APPS", DIK_APPS},
};

std::string upper(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed because toupper is undefined for negative char values
  // other than EOF.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Accepts text only if all of it is a number from 0 to 255 in the given base.
std::optional<uint8_t> parseNumber(std::string_view text, int base) {
  if (text.empty()) return std::nullopt;
  unsigned value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // from_chars stops at the first character it can't use, so the end check is what rejects "12a".
  // "256" parses but fails the range check, and a number too big for unsigned sets error.
  if (error != std::errc() || end != text.data() + text.size() || value > 255) return std::nullopt;
  return static_cast<uint8_t>(value);
}

}  // namespace

std::optional<uint8_t> dikCodeForName(std::string_view name) {
  std::string key = upper(name);
  // A view into key, which has to live until the search is over.
  std::string_view bare = key;
  // The prefix is optional and, once raised, matches in any case: "dik_space" and "Space" find the
  // same entry. A bare "DIK_" is left whole and matches nothing.
  if (bare.size() > 4 && bare.substr(0, 4) == "DIK_") bare.remove_prefix(4);
  for (const DikName& entry : DIK_NAMES)
    if (entry.name == bare) return entry.code;
  return std::nullopt;
}

// The view refers to the table's literals, so callers may keep it.
std::string_view dikNameForCode(uint8_t code) {
  for (const DikName& entry : DIK_NAMES)
    if (entry.code == code) return entry.name;
  return {};
}

// The result is never empty, which makes it usable as a label for any code.
std::string keyText(uint8_t code) {
  const std::string_view name = dikNameForCode(code);
  if (!name.empty()) return std::string(name);
  static constexpr char HEX[] = "0123456789ABCDEF";
  // Two digits in every case: 10 would become 0x0A. Starting from a std::string makes each +
  // append a character instead of moving a pointer.
  return std::string("0x") + HEX[code >> 4] + HEX[code & 0xF];
}

std::optional<uint8_t> parseKey(std::string_view text) {
  // "0x1F" gives 31. Once the prefix is seen, a bad number fails here and isn't tried as a name.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return parseNumber(text.substr(2), 16);
  // A single digit is left to the name lookup, because the digit keys are named by it: "1" is the
  // key DIK_1, while "10" is code 10. A lone "0x" also lands here and fails at the x.
  if (text.size() > 1 && std::isdigit(static_cast<unsigned char>(text[0]))) return parseNumber(text, 10);
  return dikCodeForName(text);
}
