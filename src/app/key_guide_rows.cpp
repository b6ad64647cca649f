/*
 * Builds the guide as sections in the order they are added: clip keys, blend modes, effects, then
 * the other keys. A row joins two translated texts, the keys' names and their meaning, with the
 * codes of the keys it stands for. Names and codes are written separately, so a changed key needs
 * both changed. The keymap affects nothing but the line about banks.
 */
#include "app/key_guide_rows.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "perform/constants.h"
#include "perform/dik_codes.h"
#include "perform/keymap.h"
#include "platform/translation.h"

namespace {

// The code list may be empty, for a row that describes what happens with no key held.
platform::KeyGuideRow row(const platform::Text& keys, const platform::Text& meaning,
                          std::initializer_list<uint8_t> codes) {
  return {platform::localized(keys), platform::localized(meaning), std::vector<uint8_t>(codes)};
}

// Takes the codes from the keymap's own index order, so the row covers the same keys that the
// banks use.
std::vector<uint8_t> clipKeyCodes() {
  std::vector<uint8_t> codes;
  for (int index = 0; index < KEYS_PER_BANK; ++index) codes.push_back(Keymap::keyCodeForIndex(index));
  return codes;
}

// The codes of F11 and F12 do not follow that of F10, so a loop running on to F12 would take in
// other keys.
std::vector<uint8_t> bankKeyCodes() {
  std::vector<uint8_t> codes;
  for (uint8_t code = DIK_F1; code <= DIK_F10; ++code) codes.push_back(code);
  codes.push_back(DIK_F11);
  codes.push_back(DIK_F12);
  return codes;
}

// "F1, F2, F5", or "" when no bank holds a clip.
std::string banksWithClips(const Keymap& keymap) {
  // Banks count from 0 and are named from F1: clips in banks 0 and 4 give "F1, F5".
  std::string list;
  for (int bank = 0; bank < BANK_COUNT; ++bank) {
    if (keymap.clipCount(bank) == 0) continue;
    if (!list.empty()) list += ", ";
    list += "F" + std::to_string(bank + 1);
  }
  return list;
}

}  // namespace

platform::KeyGuide performanceKeyGuide(const Keymap* keymap) {
  platform::KeyGuide guide;
  guide.title = platform::localized(VELVAMIX_TEXT("KeyGuide", "キーガイド"));

  platform::KeyGuideSection clips{platform::localized(VELVAMIX_TEXT("KeyGuide", "クリップキー")), {}};
  // Filled in directly because row() takes a fixed list of codes, while these are computed.
  clips.rows.push_back({platform::localized(VELVAMIX_TEXT("KeyGuide", "1 … 0、Q … P、A … ;、Z … /")),
                        platform::localized(VELVAMIX_TEXT(
                            "KeyGuide", "押している間、キーのクリップを上に重ねて再生 (最大3レイヤー。バンクは F1–F12)")),
                        clipKeyCodes()});
  guide.sections.push_back(std::move(clips));

  // Keys that exist on both sides, such as Alt and Shift, list the left and the right code. The
  // last row has none, as it tells what happens when no blend key is held.
  guide.sections.push_back(
      {platform::localized(VELVAMIX_TEXT("KeyGuide", "ブレンドモード (押している間)")),
       {row(VELVAMIX_TEXT("KeyGuide", "Enter"), VELVAMIX_TEXT("KeyGuide", "クロスフェード (レベルは ↑ ↓)"), {DIK_RETURN}),
        row(VELVAMIX_TEXT("KeyGuide", "Alt"), VELVAMIX_TEXT("KeyGuide", "差分"), {DIK_LMENU, DIK_RMENU}),
        row(VELVAMIX_TEXT("KeyGuide", "Shift"), VELVAMIX_TEXT("KeyGuide", "1フレームごとにレイヤーを交互に表示"),
            {DIK_LSHIFT, DIK_RSHIFT}),
        row(VELVAMIX_TEXT("KeyGuide", "Insert"),
            VELVAMIX_TEXT("KeyGuide", "ブルースクリーンキー (上のレイヤーの青い部分に下のレイヤーが見える)"),
            {DIK_INSERT}),
        row(VELVAMIX_TEXT("KeyGuide", "(なし)"), VELVAMIX_TEXT("KeyGuide", "レイヤーをそれぞれの明るさで重ねる"), {})}});

  guide.sections.push_back(
      {platform::localized(VELVAMIX_TEXT("KeyGuide", "エフェクト (押している間、押した順に)")),
       {row(VELVAMIX_TEXT("KeyGuide", "Ctrl"), VELVAMIX_TEXT("KeyGuide", "ネガ"), {DIK_LCONTROL, DIK_RCONTROL}),
        row(VELVAMIX_TEXT("KeyGuide", "Page Down"), VELVAMIX_TEXT("KeyGuide", "左右反転"), {DIK_NEXT}),
        row(VELVAMIX_TEXT("KeyGuide", "Page Up"), VELVAMIX_TEXT("KeyGuide", "上下反転"), {DIK_PRIOR}),
        row(VELVAMIX_TEXT("KeyGuide", "スペース"), VELVAMIX_TEXT("KeyGuide", "4つの小さなコピー"), {DIK_SPACE}),
        row(VELVAMIX_TEXT("KeyGuide", "Delete"), VELVAMIX_TEXT("KeyGuide", "白いストロボ"), {DIK_DELETE}),
        row(VELVAMIX_TEXT("KeyGuide", "Home"), VELVAMIX_TEXT("KeyGuide", "残像"), {DIK_HOME})}});

  platform::KeyGuideSection other{platform::localized(VELVAMIX_TEXT("KeyGuide", "そのほかのキー")), {}};
  std::string banks = platform::localized(VELVAMIX_TEXT("KeyGuide", "クリップのある別のバンクに切り替え"));
  // Without a keymap, or with no clip in it, the line keeps its general wording.
  if (keymap) {
    if (const std::string used = banksWithClips(*keymap); !used.empty()) {
      // The translated piece opens a parenthesis and the code closes it after the list, so a
      // translation must leave it open.
      banks += platform::localized(VELVAMIX_TEXT("KeyGuide", " (クリップのあるバンク: ")) + used + ")";
    }
  }
  other.rows.push_back({platform::localized(VELVAMIX_TEXT("KeyGuide", "F1–F12")), banks, bankKeyCodes()});
  other.rows.push_back(row(VELVAMIX_TEXT("KeyGuide", "↑ / ↓"),
                           VELVAMIX_TEXT("KeyGuide", "クロスフェードのレベルを上げる / 下げる"), {DIK_UP, DIK_DOWN}));
  other.rows.push_back(row(VELVAMIX_TEXT("KeyGuide", "Caps Lock"),
                           VELVAMIX_TEXT("KeyGuide",
                                         "ラッチモードのオン/オフ: クリップ・ブレンド・エフェクトのキーが押すたびに切り替わる"),
                           {DIK_CAPITAL}));
  other.rows.push_back(row(VELVAMIX_TEXT("KeyGuide", "Tab"),
                           VELVAMIX_TEXT("KeyGuide", "テンポをタップ (テンポ → タップのとき)"), {DIK_TAB}));
  // A chord lists the codes of its parts, so a code can belong to several rows: left Alt is also
  // in the difference row, and F4 among the banks.
  other.rows.push_back(row(VELVAMIX_TEXT("KeyGuide", "Alt+F4"),
                           VELVAMIX_TEXT("KeyGuide", "演奏を終えてエディタに戻る"), {DIK_LMENU, DIK_F4}));
  guide.sections.push_back(std::move(other));
  return guide;
}
