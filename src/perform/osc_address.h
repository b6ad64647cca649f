#pragma once
#include <cstdint>

#include "platform/osc_server.h"

// What one OSC message asks of the instrument. Its address names the
// action; a message whose address, argument count or argument type or range
// does not fit is Unknown (counted and ignored, never an error).
struct OscAction {
  enum class Kind : uint8_t { Unknown, KeyDown, KeyUp, Bank, Level, Latch, Tap, Tempo, Perform };
  Kind kind = Kind::Unknown;
  // Key code, bank 0..11, level 0..MAX_LEVEL, latch or perform 0/1.
  int value = 0;
  double bpm = 0.0;  // Tempo

  bool operator==(const OscAction&) const = default;
};

// /velvamix/key/NAME (NAME as render scripts name keys, or 0x..) with one
// int (non-zero presses) or float (above 0.5 presses); /velvamix/bank int
// 1..12; /velvamix/level float 0..1 or int 0..31; /velvamix/latch int 0/1;
// /velvamix/tap with no argument; /velvamix/tempo float BPM (MIN_BPM..
// MAX_BPM); /velvamix/perform int 0/1.
OscAction translateOsc(const platform::OscMessage& message);
