#pragma once
#include <array>
#include <cstdint>

#include "perform/key_grid.h"
#include "platform/bitmap.h"
#include "platform/drawing.h"

class EditorHost;
class Keymap;
struct ResourceData;

// Panel geometry shared by painting and the hit tests (the key grid's is in
// perform/key_grid.h, which the keymap shares).
constexpr int PANEL_WIDTH = 615;
constexpr int PANEL_HEIGHT = 240;
constexpr int FKEY_TOP = 16;
constexpr int FKEY_BOX_WIDTH = 37;
constexpr int FKEY_BOX_HEIGHT = 17;
constexpr int SIDE_BUTTON_COUNT = 6;
// The transport boxes right of the F-key row: the AUTOPILOT box, stop, play
// and MODE (with its three squares), as (left, top, right, bottom), right and
// bottom exclusive.
constexpr platform::Rect AUTOPILOT_BOX{336, 35, 487, 52};
constexpr platform::Rect STOP_BOX{493, 35, 510, 52};
constexpr platform::Rect PLAY_BOX{513, 35, 530, 52};
constexpr platform::Rect MODE_BOX{536, 35, 572, 52};

// Left edge of bank i's F-key box: three groups of four boxes.
constexpr int bankLightLeft(int bank) {
  return bank < 4 ? 16 + 38 * bank - 7 : bank < 8 ? 16 + 38 * bank : 16 + 38 * bank + 16;
}

// The editor panel: the keyboard picture with bank lights, thumbnails and side
// buttons, its hit tests, dragging clips between keys, and repaint requests.
// Painting and the mouse handlers use the host's keymap; repaints, the title,
// the cursor and the side buttons' commands go to the host's current window
// (nothing happens while there is none).
class Panel {
 public:
  explicit Panel(EditorHost& host);
  virtual ~Panel();
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  // Skins and painting (panel/panel_painting.cpp). Both always return 1.
  int loadSkin();
  int paint(platform::PaintTarget& target);

  // Hit tests (panel/panel_hit_tests.cpp): 1 on a hit with the result stored.
  int hitKeyGrid(int x, int y, int& index) const;
  int hitBankRow(int x, int y, int& bank) const;
  int hitSideButton(int x, int y, int& button) const;  // button 0 on a miss
  // The command of the transport box at (x, y), 0 for none.
  int hitTransport(int x, int y) const;
  static void keyOrigin(int index, int& x, int& y);

  // Mouse (panel/panel_mouse.cpp).
  int selectBankAt(int x, int y);
  int onMouseMove(int x, int y);
  int onButtonDown(int x, int y);
  int onButtonUp(int x, int y);

  // Repaint requests (panel/panel_repaint.cpp): each paints before returning.
  int requestRepaint(int left, int top, int right, int bottom);
  int repaintKey(int index);
  int repaintAll();
  int repaintSideButtons();
  int repaintTransport();
  int repaintBankChange();  // after the current bank changed: the key grid, then the area at F1's box

  // The skins: index 0 is SKIN_NORMAL, 1 is SKIN_LIT (SKIN_NORMAL_US and
  // SKIN_LIT_US in an English session), so a per-bank flag picks its skin
  // directly. The data belongs to the program's resources.
  std::array<const ResourceData*, 2> skinResource{};
  std::array<const platform::BitmapInfoHeader*, 2> skinHeader{};
  std::array<const uint8_t*, 2> skinPixels{};

  bool dragging = false;
  int grabX = 0;  // pointer minus the dragged key's origin, taken at the press
  int grabY = 0;
  int mouseX = 0;  // last pointer position given to the mouse handlers
  int mouseY = 0;
  int prevMouseX = 0;  // position of the move before
  int prevMouseY = 0;
  int dragIndex = 0;      // key index 0-39 of the dragged thumbnail
  int pressedButton = 0;  // side button drawn pressed, 1-6, 0 for none
  bool buttonHeld = false;
  int pressedTransport = 0;  // command of the transport box the press began on

 private:
  // The regions paint draws, back to front (panel/panel_painting.cpp).
  void paintSkin(platform::PaintTarget& target, const Keymap& keymap) const;
  void paintTransport(platform::PaintTarget& target) const;
  void paintThumbnails(platform::PaintTarget& target, const Keymap& keymap) const;
  void paintDraggedThumbnail(platform::PaintTarget& target, const Keymap& keymap) const;
  void paintPressedButton(platform::PaintTarget& target) const;
  void showTitle(const Keymap& keymap) const;

  EditorHost& host_;
};
