#pragma once
#include <cstdint>
#include <memory>

#include "platform/handles.h"

namespace platform {

// One buffered key change: dwOfs is the key's DIK code (low byte used),
// bit 0x80 of dwData set means the key went down.
struct KeyEventRecord {
  uint32_t dwOfs = 0;
  uint32_t dwData = 0;
  uint32_t dwTimeStamp = 0;
  uint32_t dwSequence = 0;
};
static_assert(sizeof(KeyEventRecord) == 16);

}  // namespace platform

namespace platform {

// First declarations; the keyboard layer completes them.
class InputSystem {
 public:
  virtual ~InputSystem() = default;
};

class KeyboardDevice {
 public:
  virtual ~KeyboardDevice() = default;
};

}  // namespace platform
