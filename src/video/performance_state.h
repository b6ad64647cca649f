#pragma once
#include "platform/monitor_window.h"

class Keymap;
struct TickStats;

// What the monitor shows of a performance: the bank, the playing keys with
// their clips' file names in layer order (the names the user knows: a
// prepared copy by the video it was made from), the held effects in order, the
// blend mode, the level, latch mode, while the keymap's beat clock has a
// source the tempo with the beat lamp of the tick, then the frame rate and
// late frames.
platform::MonitorState describePerformance(const Keymap& keymap, const TickStats& stats);
