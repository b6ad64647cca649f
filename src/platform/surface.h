#pragma once
#include <cstdint>

namespace platform {

// First declaration; the video pipeline completes it.
class Surface {
 public:
  virtual ~Surface() = default;
};

}  // namespace platform
