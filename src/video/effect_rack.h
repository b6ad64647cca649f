#pragma once

// First declaration; the video pipeline completes it.
class EffectRack {
 public:
  EffectRack() = default;
  virtual ~EffectRack() = default;
};
