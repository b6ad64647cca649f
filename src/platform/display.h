#pragma once

namespace platform {

// First declaration; the display layer completes it.
class Display {
 public:
  virtual ~Display() = default;
};

}  // namespace platform
