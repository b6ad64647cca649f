#pragma once

// First declaration; the video pipeline completes it.
class Blender {
 public:
  Blender() = default;
  virtual ~Blender() = default;
};
