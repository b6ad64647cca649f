#pragma once
#include <cstddef>
#include <cstdint>

// Resource numbers the program looks its artwork and strings up by.
constexpr int ICON_PROGRAM = 107;        // 32x32 and 16x16, 16 colours (.ico layout)
constexpr int ICON_PROGRAM_SMALL = 108;  // 16x16, 16 colours (.ico layout)
constexpr int STRING_CLASS_NAME = 109;
constexpr int STRING_WINDOW_TITLE = 110;
constexpr int SKIN_NORMAL = 134;    // the panel, boxes unlit
constexpr int SKIN_LIT = 135;       // the panel, boxes lit and buttons pressed
constexpr int CURSOR_DELETE = 137;  // waste bin, 32x32 monochrome (.cur layout)
// The same two skins with a US keyboard's legends on the same keys, for an
// English session; every pixel outside the legends is the same.
constexpr int SKIN_NORMAL_US = 138;
constexpr int SKIN_LIT_US = 139;

enum class ResourceKind {
  Bitmap,  // a packed bitmap: header, colour table, pixel rows (no file header)
  Icon,    // an icon file image
  Cursor,  // a cursor file image
};

struct ResourceData {
  int id;
  ResourceKind kind;
  const uint8_t* data;
  size_t size;
};

// The resource built into the program under that number, or nullptr. The
// data lives as long as the program and is never written.
const ResourceData* findResource(int id);

// String resource 109 or 110, or nullptr.
const char* findResourceString(int id);

// The program's version ("0.92"), the same for the instrument and the tool.
const char* programVersion();
