#include "beat/beat_grid.h"

#include <cmath>

namespace {

// Rounds towards minus infinity, so times before the anchor fall in
// negative divisions and a division's start belongs to it.
int64_t floorDivide(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

bool usable(const BeatState& beat, int division) { return beat.periodUs > 0 && division > 0; }

}  // namespace

int64_t divisionIndex(const BeatState& beat, int division, int64_t tUs) {
  if (!usable(beat, division)) return 0;
  return floorDivide((tUs - beat.anchorUs) * division, 4 * beat.periodUs);
}

bool divisionStarted(const BeatState& beat, int division, int64_t previousUs, int64_t nowUs) {
  if (!beat.running || !usable(beat, division) || nowUs <= previousUs) return false;
  return divisionIndex(beat, division, nowUs) > divisionIndex(beat, division, previousUs);
}

bool beatLampLit(const BeatState& beat, int64_t tUs) {
  if (!beat.running || !usable(beat, 16)) return false;
  const int64_t sixteenth = divisionIndex(beat, 16, tUs);
  return sixteenth - floorDivide(sixteenth, 4) * 4 == 0;
}

double loopSpeed(const BeatState& beat, double clipSeconds) {
  if (!beat.running || beat.periodUs <= 0 || !(clipSeconds > 0.0) || !std::isfinite(clipSeconds)) return 1.0;
  const double beats = clipSeconds * 1e6 / static_cast<double>(beat.periodUs);
  // Nearest on the scale of speeds: the whole power of two whose ratio to
  // the clip's own beats lies closest to 1 (1 beat at the least).
  const double exponent = std::max(0.0, std::round(std::log2(beats)));
  const double speed = beats / std::exp2(exponent);
  return speed >= LOOP_SPEED_MIN && speed <= LOOP_SPEED_MAX ? speed : 1.0;
}
