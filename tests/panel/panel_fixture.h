#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "clips/thumbnail.h"
#include "panel/panel.h"
#include "perform/keymap.h"
#include "resources/resources.h"
#include "support/memory_canvas.h"
#include "support/recording_window.h"
#include "support/test_editor_host.h"

// Grey value (0x00RRGGBB) of the skin resource id at a panel position, read
// straight from the resource.
inline uint32_t skinPixelOf(int id, int x, int y) {
  const ResourceData* r = findResource(id);
  const uint8_t* pixels = r->data + 40 + 64;
  const uint8_t* row = pixels + (239 - y) * 308;
  const int index = (x & 1) ? (row[x / 2] & 0x0F) : (row[x / 2] >> 4);
  const uint8_t* entry = r->data + 40 + 4 * index;
  return (uint32_t(entry[2]) << 16) | (uint32_t(entry[1]) << 8) | entry[0];
}

// The same for the skins a panel without a translation shows: skin 0 is
// SKIN_NORMAL, 1 is SKIN_LIT.
inline uint32_t skinPixel(int skin, int x, int y) { return skinPixelOf(skin == 0 ? SKIN_NORMAL : SKIN_LIT, x, y); }

// A distinct colour for every pixel of a thumbnail: column, stored row and a
// tag, so a wrong row, column or key shows.
inline uint32_t thumbColour(int tag, int column, int storedRow) {
  return (uint32_t(column * 8) << 16) | (uint32_t(storedRow * 10) << 8) | uint32_t(tag & 0xFF);
}

constexpr uint32_t SENTINEL = 0xFF00FF;

// An editor host with an empty keymap, a panel with its skins and a
// recording main window whose repaints paint the panel into a canvas,
// clipped to what was invalidated.
class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.map = std::make_unique<Keymap>();
    panel_ = std::make_unique<Panel>(host);
    host.repaint = [this] { panel().repaintAll(); };
    panel().loadSkin();
    host.title = "VelvamixFree ver.0.92";
    window.onPaint = [this](const std::vector<platform::Rect>& invalid) {
      canvas.setClip(invalid);
      panel().paint(canvas);
      canvas.clearClip();
    };
    host.mainWindow = &window;
  }

  Panel& panel() { return *panel_; }
  Keymap& keymap() { return *host.map; }

  // Puts a clip with a tagged thumbnail on key index of a bank.
  KeySlot& placeClip(int bank, int index, int tag) {
    auto slot = std::make_unique<KeySlot>();
    slot->setClip("clip" + std::to_string(tag) + ".avi");
    slot->thumbnail = std::make_unique<Thumbnail>();
    auto* h = reinterpret_cast<platform::BitmapInfoHeader*>(slot->thumbnail->bytes.data());
    h->biSize = 40;
    h->biWidth = THUMB_WIDTH;
    h->biHeight = THUMB_HEIGHT;
    h->biPlanes = 1;
    h->biBitCount = 24;
    h->biSizeImage = THUMB_PIXEL_BYTES;
    uint8_t* p = slot->thumbnail->pixels();
    for (int row = 0; row < THUMB_HEIGHT; ++row) {
      for (int col = 0; col < THUMB_WIDTH; ++col) {
        const uint32_t c = thumbColour(tag, col, row);
        uint8_t* px = p + row * 96 + col * 3;
        px[0] = uint8_t(c);
        px[1] = uint8_t(c >> 8);
        px[2] = uint8_t(c >> 16);
      }
    }
    KeySlot& ref = *slot;
    keymap().slots[bank][Keymap::keyCodeForIndex(index)] = std::move(slot);
    keymap().bankUsed[bank] = true;
    return ref;
  }

  // The thumbnail tag shown at key index, or -1 when the key shows none.
  int tagOnKey(int index) {
    const KeySlot* slot = keymap().slotAt(Keymap::keyCodeForIndex(index));
    if (slot == nullptr || !slot->thumbnail) return -1;
    return slot->thumbnail->pixels()[0];
  }

  void paintAll() {
    canvas.fill(SENTINEL);
    panel().paint(canvas);
  }

  platform::memory::RecordingWindow window;
  platform::memory::MemoryCanvas canvas{640, 260, SENTINEL};
  TestEditorHost host;
  std::unique_ptr<Panel> panel_;
};
