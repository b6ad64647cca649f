#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/handles.h"

namespace platform {

// One line of the key guide: the keys as the performer finds them on the
// keyboard and what they do in a performance, both in the user's language,
// and the keymap codes (DIK) of the keys it explains.
struct KeyGuideRow {
  std::string keys;
  std::string meaning;
  std::vector<uint8_t> codes;
};

// A group of lines under a heading ("Blend mode, while held").
struct KeyGuideSection {
  std::string heading;
  std::vector<KeyGuideRow> rows;
};

// What each key does in a performance, ready to show.
struct KeyGuide {
  std::string title;
  std::vector<KeyGuideSection> sections;
};

// Shows the key guide in a window of its own that does not block the editor.
class KeyGuideService {
 public:
  virtual ~KeyGuideService() = default;
  // Opens the window near owner at the place it last had, or, when it is
  // open already, shows guide in it and raises it: there is one window.
  virtual void show(WindowHandle owner, const KeyGuide& guide) = 0;
};

}  // namespace platform
