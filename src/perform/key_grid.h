#pragma once

// Where the 40 panel keys sit in the editor's keyboard picture: key index i
// is column i % KEY_COLUMNS and row i / KEY_COLUMNS of a grid of cells. The
// keymap repaints cells by it and the panel paints and hit-tests by it.
constexpr int KEY_GRID_LEFT = 44;
constexpr int KEY_GRID_TOP = 69;
constexpr int KEY_PITCH_X = 35;
constexpr int KEY_PITCH_Y = 32;
constexpr int KEY_COLUMNS = 10;
constexpr int KEY_CELL_WIDTH = 35;   // a cell's repaint rectangle
constexpr int KEY_CELL_HEIGHT = 24;

// Top-left corner of key index's cell.
constexpr int keyCellLeft(int index) { return KEY_GRID_LEFT + KEY_PITCH_X * (index % KEY_COLUMNS); }
constexpr int keyCellTop(int index) { return KEY_GRID_TOP + KEY_PITCH_Y * (index / KEY_COLUMNS); }
