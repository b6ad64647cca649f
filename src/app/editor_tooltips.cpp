/*
 * Finds the text for a point by trying the panel's hit tests in turn: key grid, side buttons, bank
 * row, transport boxes, and last the KEY SET rectangle; the first hit decides. The wording comes
 * from the translation, and fillIn puts names and numbers into its marks. A key's text is built by
 * clipTooltip from the facts its slot keeps.
 */
#include "app/editor_tooltips.h"

#include <charconv>
#include <initializer_list>
#include <string_view>

#include "clips/clip_facts.h"
#include "panel/panel.h"
#include "perform/key_slot.h"
#include "perform/keymap.h"
#include "platform/translation.h"
#include "resources/commands.h"

namespace {

// The KEY SET box under the F-key row, the current bank's label at its left end.
constexpr platform::Rect KEY_SET_BOX{9, 35, 319, 52};

// text with %1, %2, ... replaced by the arguments in order.
std::string fillIn(std::string text, std::initializer_list<std::string_view> arguments) {
  // Marks are found by their number, not their position, so a translation may put %3 before %2; a
  // mark the text lacks is passed over.
  int number = 1;
  for (std::string_view argument : arguments) {
    const std::string mark = "%" + std::to_string(number++);
    if (const size_t at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), argument);
  }
  return text;
}

// A number with at most `decimals` places, trailing zeros dropped ("29.97",
// "25"); the same in every locale.
std::string decimal(double value, int decimals) {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // A value too long for the buffer ends here instead of being cut short.
  if (error != std::errc()) return "?";
  std::string text(buffer, end);
  // Without a point the zeros belong to the number: "10" must not become "1". With one, "25.00"
  // loses its zeros, then its point, and reads "25".
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

std::string sideButtonTooltip(int button) {
  switch (button) {
    case 1:
      return platform::localized(VELVAMIX_TEXT("Tooltip", "キーガイド: 演奏中に各キーがすること"));
    case 2:
      return platform::localized(VELVAMIX_TEXT("Tooltip", "キーマップを保存"));
    case 3:
      return platform::localized(VELVAMIX_TEXT("Tooltip", "キーマップを開く"));
    case 4:
      return platform::localized(VELVAMIX_TEXT("Tooltip", "終了"));
    case 5:
      return platform::localized(VELVAMIX_TEXT("Tooltip", "クリップを開いて空いているキーに置く"));
    case 6:
      return platform::localized(VELVAMIX_TEXT("Tooltip", "Motion!: 全画面で演奏を始める (Alt+F4 で終了)"));
    default:
      return {};
  }
}

std::string transportTooltip(int command) {
  switch (command) {
    case CMD_CHOOSE_TAKE:
      return platform::localized(
          VELVAMIX_TEXT("Tooltip", "AUTOPILOT: 再生し書き出すテイク。クリックでテイクを選ぶ"));
    case CMD_AUTOPILOT_STOP:
      return platform::localized(VELVAMIX_TEXT(
          "Tooltip", "停止: 前の演奏が残したもの (レイヤー、ラッチしたキー、レベル) を止める"));
    case CMD_AUTOPILOT_PLAY:
      return platform::localized(
          VELVAMIX_TEXT("Tooltip", "再生: テイクを全画面で自動演奏する (Alt+F4 で終了)"));
    case CMD_AUTOPILOT_MODE:
      return platform::localized(VELVAMIX_TEXT("Tooltip", "MODE: テイクを1回だけ再生するか、繰り返すか"));
    default:
      return {};
  }
}

// The right and bottom edges lie outside, so KEY_SET_BOX takes x from 9 to 318 and y from 35 to
// 51.
bool inside(const platform::Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

std::string clipTooltip(const KeySlot& slot) {
  const ClipFacts& facts = slot.facts;
  const std::string name = clipFileName(facts.userPath.empty() ? slot.clipPath : facts.userPath);
  if (facts.userPath.empty()) return name;  // not read yet
  // A zero scale would divide by zero in the frame rate, a zero rate in the length.
  if (!facts.known || facts.rate == 0 || facts.scale == 0) {
    return fillIn(platform::localized(VELVAMIX_TEXT("Tooltip", "%1\n開けないクリップです")), {name});
  }
  // The rate is a fraction: 30000 over 1001 shows as 29.97 fps, and 372 such frames as 12.4
  // seconds.
  const double fps = static_cast<double>(facts.rate) / facts.scale;
  const double seconds = facts.frames / fps;
  return fillIn(platform::localized(VELVAMIX_TEXT("Tooltip", "%1\n%2 秒、%3 fps、%4×%5")),
                {name, decimal(seconds, 1), decimal(fps, 2), std::to_string(facts.width),
                 std::to_string(facts.height)});
}

std::string editorTooltip(const Panel& panel, const Keymap& keymap, int x, int y) {
  if (panel.dragging) return {};
  int index = 0;
  // A hit on the grid ends the search even when the key is empty.
  if (panel.hitKeyGrid(x, y, index)) {
    const KeySlot* slot = keymap.slotAt(Keymap::keyCodeForIndex(index));
    return slot && slot->hasClip ? clipTooltip(*slot) : std::string();
  }
  int button = 0;
  if (panel.hitSideButton(x, y, button)) return sideButtonTooltip(button);
  int bank = 0;
  if (panel.hitBankRow(x, y, bank)) {
    // Banks count from 0 here but from F1 on the screen.
    return fillIn(platform::localized(VELVAMIX_TEXT("Tooltip", "F%1: このバンクを表示 (クリップ: %2)")),
                  {std::to_string(bank + 1), std::to_string(keymap.clipCount(bank))});
  }
  // Command 0 means that no transport box was hit.
  if (const int command = panel.hitTransport(x, y)) return transportTooltip(command);
  if (inside(KEY_SET_BOX, x, y)) {
    return platform::localized(
        VELVAMIX_TEXT("Tooltip", "KEY SET: 表示中のバンク (F1–F9 か F キーの枠のクリックで切り替え)"));
  }
  return {};
}
