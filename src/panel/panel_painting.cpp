#include <string>
#include <vector>

#include "clips/thumbnail.h"
#include "panel/bitmap_drawing.h"
#include "panel/panel.h"
#include "perform/editor_host.h"
#include "perform/keymap.h"
#include "perform/midi_learn.h"
#include "platform/translation.h"
#include "platform/window.h"
#include "resources/resources.h"

namespace {

// The part of a thumbnail the panel shows: all but its top row and right column.
constexpr int THUMB_SHOWN_WIDTH = 31;
constexpr int THUMB_SHOWN_HEIGHT = 23;

// A row of the skin counted from its bottom row, as the bottom-up copies want it.
constexpr int rowFromBottom(int top, int height) { return PANEL_HEIGHT - top - height; }

constexpr uint32_t TRANSPORT_BACKGROUND = 0x000000;
constexpr uint32_t TRANSPORT_LIT = 0xE8E8E8;

void fillRect(platform::PaintTarget& target, const platform::Rect& r, uint32_t rgb) {
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  if (width <= 0 || height <= 0) return;
  const std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, rgb);
  target.drawPixels(r.left, r.top, width, height, pixels.data(), width, platform::RasterOp::Copy);
}

bool thumbnailOf(const Keymap& keymap, int bank, uint8_t code, const platform::BitmapInfoHeader*& info,
                 const uint8_t*& pixels) {
  const KeySlot* slot = keymap.slots[bank][code].get();
  return slot != nullptr && slot->getThumbnail(info, pixels) == 1;
}

std::string windowTitle(EditorHost& host, bool dirty) {
  std::string title = host.windowTitle();
  const std::string fileName = host.currentFileName();
  if (!fileName.empty()) title += " - " + fileName;
  if (dirty) title += " *";
  if (const MidiLearn* learn = host.midiLearn(); learn && learn->stage() != MidiLearn::Stage::Off)
    title += " - " + learn->status();
  return title;
}

bool bankValid(int bank) { return bank >= 0 && bank < BANK_COUNT; }

}  // namespace

// The pair whose keyboard legends are the user's: a US keyboard's in an
// English session, the Japanese keyboard's otherwise.
int Panel::loadSkin() {
  const bool english = platform::uiLanguage() == platform::UiLanguage::English;
  skinResource[0] = findResource(english ? SKIN_NORMAL_US : SKIN_NORMAL);
  skinResource[1] = findResource(english ? SKIN_LIT_US : SKIN_LIT);
  if (skinResource[0] == nullptr || skinResource[1] == nullptr) return 1;

  for (int i = 0; i < 2; ++i) {
    const ResourceData* r = skinResource[i];
    if (r->size < sizeof(platform::BitmapInfoHeader)) return 1;
    const auto* header = reinterpret_cast<const platform::BitmapInfoHeader*>(r->data);
    // The header is followed by a full colour table of 2^bits entries.
    const size_t pixelOffset = 40 + 4 * (size_t(1) << (header->biBitCount & 15));
    const size_t rowBytes = size_t(platform::bitmapStride(header->biWidth, header->biBitCount));
    if (header->biBitCount > 8 || r->size < pixelOffset + rowBytes * size_t(PANEL_HEIGHT)) return 1;
  }
  for (int i = 0; i < 2; ++i) {
    skinHeader[i] = reinterpret_cast<const platform::BitmapInfoHeader*>(skinResource[i]->data);
    skinPixels[i] = skinResource[i]->data + 40 + 4 * (size_t(1) << skinHeader[i]->biBitCount);
  }
  return 1;
}

// Back to front: the skin, the transport, the thumbnails, the dragged one
// over them, the pressed button; then the title.
int Panel::paint(platform::PaintTarget& target) {
  const Keymap* keymap = host_.keymap();
  if (keymap == nullptr) return 1;
  paintSkin(target, *keymap);
  paintTransport(target);
  paintThumbnails(target, *keymap);
  paintDraggedThumbnail(target, *keymap);
  paintPressedButton(target);
  showTitle(*keymap);
  return 1;
}

void Panel::paintSkin(platform::PaintTarget& target, const Keymap& keymap) const {
  if (skinHeader[0] == nullptr || skinHeader[1] == nullptr) return;
  const int bank = keymap.currentBank;
  // 1. Background from the normal skin (only its 615 columns exist).
  setDIBitsToDevice(target, 0, 0, 640, PANEL_HEIGHT, 0, 0, 0, PANEL_HEIGHT, skinPixels[0], skinHeader[0]);
  // 2. Key area from the lit skin: its bottom 171 rows.
  setDIBitsToDevice(target, 9, 69, 577, 171, 9, 0, 0, 171, skinPixels[1], skinHeader[1]);
  // 3. Bank lights: lit where the bank has been given a clip.
  const int fkeyRow = rowFromBottom(FKEY_TOP, FKEY_BOX_HEIGHT);
  for (int i = 0; i < BANK_COUNT; ++i) {
    const int skin = keymap.bankUsed[i] ? 1 : 0;
    setDIBitsToDevice(target, bankLightLeft(i), FKEY_TOP, FKEY_BOX_WIDTH, FKEY_BOX_HEIGHT, bankLightLeft(i), fkeyRow,
                      0, PANEL_HEIGHT, skinPixels[skin], skinHeader[skin]);
  }
  // 4. The current bank's lit F-key box as the label.
  if (bankValid(bank)) {
    setDIBitsToDevice(target, 9, 35, FKEY_BOX_WIDTH, FKEY_BOX_HEIGHT, bankLightLeft(bank), fkeyRow, 0, PANEL_HEIGHT,
                      skinPixels[1], skinHeader[1]);
  }
}

// The chosen take in the AUTOPILOT box, and MODE's squares (the first alone
// lit: once; all three: loop).
void Panel::paintTransport(platform::PaintTarget& target) const {
  const AutopilotView autopilot = host_.autopilotView();
  if (!autopilot.take.empty()) {
    const platform::Rect inner{AUTOPILOT_BOX.left + 1, AUTOPILOT_BOX.top + 1, AUTOPILOT_BOX.right - 1,
                               AUTOPILOT_BOX.bottom - 1};
    fillRect(target, inner, TRANSPORT_BACKGROUND);
    target.drawText(inner, autopilot.take, TRANSPORT_LIT);
  }
  for (int square = 0; square < 3 && autopilot.shown; ++square) {
    if (square > 0 && !autopilot.loop) break;
    fillRect(target, {542 + 10 * square, 41, 547 + 10 * square, 46}, TRANSPORT_LIT);
  }
}

// 5. Thumbnails, one pixel inside each key outline. A bank outside the table
// has no slots to show.
void Panel::paintThumbnails(platform::PaintTarget& target, const Keymap& keymap) const {
  const int bank = keymap.currentBank;
  if (!bankValid(bank)) return;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < KEY_COLUMNS; ++c) {
      const platform::BitmapInfoHeader* info = nullptr;
      const uint8_t* pixels = nullptr;
      if (!thumbnailOf(keymap, bank, Keymap::keyCodeForIndex(KEY_COLUMNS * r + c), info, pixels)) continue;
      setDIBitsToDevice(target, KEY_GRID_LEFT + 1 + KEY_PITCH_X * c, KEY_GRID_TOP + 1 + KEY_PITCH_Y * r,
                        THUMB_SHOWN_WIDTH, THUMB_SHOWN_HEIGHT, 0, 0, 0, THUMB_SHOWN_HEIGHT, pixels, info);
    }
  }
}

// 6. The dragged thumbnail lightens what lies under it.
void Panel::paintDraggedThumbnail(platform::PaintTarget& target, const Keymap& keymap) const {
  const int bank = keymap.currentBank;
  if (!dragging || !bankValid(bank)) return;
  const platform::BitmapInfoHeader* info = nullptr;
  const uint8_t* pixels = nullptr;
  if (thumbnailOf(keymap, bank, Keymap::keyCodeForIndex(dragIndex), info, pixels)) {
    stretchDIBits(target, mouseX - grabX, mouseY - grabY, THUMB_SHOWN_WIDTH, THUMB_SHOWN_HEIGHT, 0, 0,
                  THUMB_SHOWN_WIDTH, THUMB_SHOWN_HEIGHT, pixels, info, platform::RasterOp::Or);
  }
}

// 7. The side button being pressed.
void Panel::paintPressedButton(platform::PaintTarget& target) const {
  if (pressedButton == 0 || skinHeader[1] == nullptr) return;
  const int n = pressedButton;
  setDIBitsToDevice(target, 585, 22 * n - 7, 20, 20, 585, 227 - 22 * n, 0, PANEL_HEIGHT, skinPixels[1],
                    skinHeader[1]);
}

// 8. The title; a long file name is shown whole.
void Panel::showTitle(const Keymap& keymap) const {
  if (platform::WindowHandle window = host_.window()) window->setTitle(windowTitle(host_, keymap.dirty));
}
