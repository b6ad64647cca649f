/*
 * Works out, pixel by pixel in integer arithmetic, the pictures a performance is expected to show.
 * A tick finds the frame each clip has reached, converts it into its layer's surface, blends the
 * surfaces from the bottom up or shows one layer in turn, and runs the effects in place on the top
 * surface. Surfaces, trails, counters and clip positions carry over between ticks, so ticks must
 * come in time order with none left out. A mask other than MASK_555 is handled as RGB565.
 */
#include "reference_mixer.h"

#include <algorithm>
#include <cmath>

namespace {

struct Channels {
  int r;
  int g;
  int b;
};

bool is555(uint32_t mask) { return mask == MASK_555; }

Channels split(uint16_t p, uint32_t mask) {
  if (is555(mask)) return {(p >> 10) & 31, (p >> 5) & 31, p & 31};
  return {(p >> 11) & 31, (p >> 5) & 63, p & 31};
}

uint16_t join(Channels c, uint32_t mask) {
  if (is555(mask)) return static_cast<uint16_t>(c.r << 10 | c.g << 5 | c.b);
  return static_cast<uint16_t>(c.r << 11 | c.g << 5 | c.b);
}

// The weights add up to 31 but the shift divides by 32, so even equal inputs darken: 31 and 31
// give 961 >> 5 = 30 at every weight.
int mix5(int a, int b, int weightA) { return (a * weightA + b * (31 - weightA)) >> 5; }

// RGB565 green mixed at 5 bits: both cut to 5 bits, weights doubled, result
// back at 6 bits with its lowest bit clear.
int mixGreen565(int a, int b, int weightA) { return (((a >> 1) * 2 * weightA + (b >> 1) * (63 - 2 * weightA)) >> 6) << 1; }

}  // namespace

Picture blackPicture() { return Picture(PICTURE_PIXELS, 0); }

Picture convertImage(const ClipImage& image, uint32_t mask) {
  Picture out(PICTURE_PIXELS);
  for (int y = 0; y < ClipImage::HEIGHT; ++y) {
    for (int x = 0; x < ClipImage::WIDTH; ++x) {
      const uint8_t* p = image.at(x, y);
      int b = p[0], g = p[1], r = p[2];
      out[y * 320 + x] = is555(mask) ? static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3))
                                     : static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
    }
  }
  return out;
}

// The upper pixel's own channel value is its weight, so bright parts cover and dark parts let the
// lower picture through. Red 16 over 8 gives (256 + 8 * 15) >> 5 = 11. Green in RGB565 has six
// bits, hence 63 and the shift by 6.
uint16_t selfKeyPixel(uint16_t upper, uint16_t lower, uint32_t mask) {
  Channels u = split(upper, mask), l = split(lower, mask);
  Channels out;
  out.r = (u.r * u.r + l.r * (31 - u.r)) >> 5;
  out.b = (u.b * u.b + l.b * (31 - u.b)) >> 5;
  out.g = is555(mask) ? (u.g * u.g + l.g * (31 - u.g)) >> 5 : (u.g * u.g + l.g * (63 - u.g)) >> 6;
  return join(out, mask);
}

uint16_t differencePixel(uint16_t upper, uint16_t lower, uint32_t mask) {
  Channels u = split(upper, mask), l = split(lower, mask);
  return join({std::abs(u.r - l.r), std::abs(u.g - l.g), std::abs(u.b - l.b)}, mask);
}

// The level weighs the upper pixel: 0 leaves the lower one, 31 the upper one, and anything above
// 31 counts as 15.
uint16_t crossFadePixel(uint16_t upper, uint16_t lower, int level, uint32_t mask) {
  int lambda = level > 31 ? 15 : level;
  Channels u = split(upper, mask), l = split(lower, mask);
  Channels out;
  out.r = mix5(u.r, l.r, lambda);
  out.b = mix5(u.b, l.b, lambda);
  out.g = is555(mask) ? mix5(u.g, l.g, lambda) : mixGreen565(u.g, l.g, lambda);
  return join(out, mask);
}

// k tells how blue the upper pixel is and weighs the lower one, so pure blue (k = 31) shows what
// lies beneath. The formats subtract differently: blue 31 with red and green at 10 of 31 gives 31
// - 5 - 5 = 21 in RGB555, but 31 - 10 - 10 = 11 in RGB565, where that green is 20 of 63.
uint16_t blueKeyPixel(uint16_t upper, uint16_t lower, uint32_t mask) {
  Channels u = split(upper, mask), l = split(lower, mask);
  int k = is555(mask) ? u.b - (u.r >> 1) - (u.g >> 1) : u.b - u.r - (u.g >> 1);
  k = std::max(0, k);
  Channels out;
  out.r = mix5(l.r, u.r, k);
  out.b = mix5(l.b, u.b, k);
  out.g = is555(mask) ? mix5(l.g, u.g, k) : mixGreen565(l.g, u.g, k);
  return join(out, mask);
}

namespace {

// The clock in seconds as a player reads it: milliseconds times a
// single-precision thousandth.
double clockSeconds(int32_t ms) { return static_cast<double>(ms) * static_cast<double>(0.001f); }

// Cuts towards zero and loops the clip: 2.5 s at 7/2 frames a second is 8.75, so frame 8 % 5 = 3
// of a five-frame clip. The clip must have at least one frame.
uint32_t frameOfPosition(const TestClip& clip, double positionSeconds) {
  const double x = positionSeconds * (static_cast<double>(clip.rate) / clip.scale);
  return static_cast<uint32_t>(static_cast<int64_t>(x)) % static_cast<uint32_t>(clip.frames.size());
}

// Only the start is rounded to single precision, which can shift a tick lying on a frame boundary
// to the neighbouring frame. At the start itself the result may be a hair below zero;
// frameOfPosition still makes that frame 0.
double unwarpedPosition(int32_t startMs, int32_t nowMs) {
  const float start = static_cast<float>(clockSeconds(startMs));
  return clockSeconds(nowMs) - static_cast<double>(start);
}

}  // namespace

uint32_t clipFrameIndex(const TestClip& clip, int32_t startMs, int32_t nowMs) {
  return frameOfPosition(clip, unwarpedPosition(startMs, nowMs));
}

bool refDivisionStarts(const RefBeat& beat, int division, int32_t previousMs, int32_t nowMs) {
  if (!beat.running || nowMs <= previousMs) return false;
  // Scaled by division, division k starts at anchor * division + k * 4 * period:
  // find the first start after the previous tick and see whether the tick
  // reached it.
  const int64_t span = 4 * beat.periodUs;
  // Multiplying by division keeps everything in whole numbers. With the anchor at 0, a period of
  // 500000 and division 4, a previous tick at 400 ms gives 1600000 against a span of 2000000, so
  // the next start is k = 1, at 500 ms.
  const int64_t from = (int64_t{previousMs} * 1000 - beat.anchorUs) * division;
  // The quotient rounds towards zero: above zero the start found is the
  // previous tick's own division's, below zero it is already the next one
  // unless it falls exactly on the previous tick.
  int64_t k = from / span;
  // With <=, a start exactly on the previous tick belongs to that tick and is not reported twice.
  if (k * span <= from) ++k;
  return k * span <= (int64_t{nowMs} * 1000 - beat.anchorUs) * division;
}

double refLoopSpeed(const RefBeat& beat, const TestClip& clip) {
  if (!beat.running || clip.frames.empty()) return 1.0;
  const double clipSeconds = static_cast<double>(clip.frames.size()) * static_cast<double>(clip.scale) /
                             static_cast<double>(clip.rate);
  const double beats = clipSeconds * 1e6 / static_cast<double>(beat.periodUs);
  double best = 1.0;
  // Closeness is a ratio, and a tie keeps the smaller power. A clip of 2.857 beats is 1.43 away
  // from 2 but 1.4 from 4, so it spans 4 beats at speed 0.714.
  for (double p = 2.0; p < 1e9; p *= 2.0)
    if (std::max(beats / p, p / beats) < std::max(beats / best, best / beats)) best = p;
  const double speed = beats / best;
  return speed >= 0.7 && speed <= 1.4 ? speed : 1.0;
}

uint32_t ReferenceMixer::frameIndex(const RefLayer& source, int32_t nowMs) {
  const TestClip& clip = *source.clip;
  const double speed = sync.loops ? refLoopSpeed(beat, clip) : 1.0;
  const auto key = std::make_pair(source.clip, source.startMs);
  auto found = warps_.find(key);
  if (found == warps_.end()) {
    // Unwarped until a speed other than 1 comes; then it goes on from where it is.
    if (speed == 1.0) return clipFrameIndex(clip, source.startMs, nowMs);
    // The warp starts at the position the clip has reached by now, so the picture does not jump
    // when the speed first changes.
    found = warps_.emplace(key, Warp{speed, clockSeconds(nowMs), unwarpedPosition(source.startMs, nowMs)}).first;
  }
  Warp& warp = found->second;
  if (speed != warp.speed) {
    // Time since the last change is counted at the old speed before the new one takes over.
    warp.positionSeconds += (clockSeconds(nowMs) - warp.clockSeconds) * warp.speed;
    warp.clockSeconds = clockSeconds(nowMs);
    warp.speed = speed;
  }
  return frameOfPosition(clip, warp.positionSeconds + (clockSeconds(nowMs) - warp.clockSeconds) * warp.speed);
}

ReferenceMixer::ReferenceMixer(uint32_t mask) : mask(mask) {
  for (Picture& p : layer) p = blackPicture();
  for (Picture& p : trail) p = blackPicture();
}

Picture ReferenceMixer::tick(int32_t nowMs, const std::vector<RefLayer>& layers, int blendMode, int level,
                             const std::vector<int>& effects) {
  const size_t n = layers.size();
  // Must be worked out before previousMs_ is overwritten. The first tick has no predecessor and so
  // starts no division.
  const bool divisionStarts = hasPrevious_ && refDivisionStarts(beat, sync.division, previousMs_, nowMs);
  hasPrevious_ = true;
  previousMs_ = nowMs;
  // Without layers the bottom surface is returned as it was left; no effect runs, so the strobe
  // and the trail stand still.
  if (n == 0) return layer[0];
  // Every layer's clip keeps its time, shown or not.
  std::vector<uint32_t> frames(n);
  for (size_t i = 0; i < n; ++i)
    if (layers[i].clip) frames[i] = frameIndex(layers[i], nowMs);
  auto convertInto = [&](size_t i, Picture& target) {
    if (!layers[i].clip) return;  // no picture: the surface keeps what it held
    target = convertImage(layers[i].clip->frames[frames[i]], mask);
  };
  if (blendMode == REF_ALTERNATE) {
    if (n == 1) {
      convertInto(0, layer[0]);
    } else if (sync.layers && beat.running) {
      // The step lands on the division's first tick.
      if (divisionStarts) ++alternateCounter;
      convertInto(alternateCounter % n, layer[n - 1]);
    } else {
      convertInto(alternateCounter % n, layer[n - 1]);
      ++alternateCounter;
    }
  } else {
    // Each blend is stored in its own surface and serves as the lower picture of the next. A layer
    // without a clip therefore blends its previous result again.
    for (size_t i = 0; i < n; ++i) {
      convertInto(i, layer[i]);
      if (i == 0) continue;
      Picture& upper = layer[i];
      const Picture& lower = layer[i - 1];
      for (int p = 0; p < PICTURE_PIXELS; ++p) {
        switch (blendMode) {
          case REF_CROSSFADE: upper[p] = crossFadePixel(upper[p], lower[p], level, mask); break;
          case REF_SELF_KEY: upper[p] = selfKeyPixel(upper[p], lower[p], mask); break;
          case REF_DIFFERENCE: upper[p] = differencePixel(upper[p], lower[p], mask); break;
          case REF_BLUE_KEY: upper[p] = blueKeyPixel(upper[p], lower[p], mask); break;
          default: break;
        }
      }
    }
  }
  Picture& s = layer[n - 1];
  for (int effect : effects) {
    switch (effect) {
      case REF_NEGATIVE:
        // In RGB555 this sets the unused top bit as well, and a second negative restores the pixel
        // exactly.
        for (uint16_t& p : s) p = static_cast<uint16_t>(0xFFFF - p);
        break;
      case REF_HFLIP:
        for (int y = 0; y < 240; ++y) std::reverse(s.begin() + y * 320, s.begin() + y * 320 + 320);
        break;
      case REF_VFLIP:
        // Half the rows are enough; going through all 240 would swap them back.
        for (int y = 0; y < 120; ++y) std::swap_ranges(s.begin() + y * 320, s.begin() + y * 320 + 320, s.begin() + (239 - y) * 320);
        break;
      case REF_QUAD: {
        Picture quarter(160 * 120);
        // The quarter needs its own buffer, as writing into s directly would overwrite pixels
        // still to be read.
        for (int y = 0; y < 120; ++y)
          for (int x = 0; x < 160; ++x) quarter[y * 160 + x] = s[(2 * y) * 320 + 2 * x];
        for (int y = 0; y < 240; ++y)
          for (int x = 0; x < 320; ++x) s[y * 320 + x] = quarter[(y % 120) * 160 + (x % 160)];
        break;
      }
      case REF_STROBE:
        if (sync.strobe && beat.running) {
          if (divisionStarts) std::fill(s.begin(), s.end(), 0xFFFF);
          break;
        }
        if (strobeToggle) std::fill(s.begin(), s.end(), 0xFFFF);
        strobeToggle = !strobeToggle;
        break;
      case REF_TRAIL: {
        // The trail keeps pictures from before its own mixing, so old ones do not pile up. The
        // newer one, trail[1], is mixed in first.
        Picture before = s;
        for (int p = 0; p < PICTURE_PIXELS; ++p) {
          uint16_t once = crossFadePixel(s[p], trail[1][p], level, mask);
          s[p] = crossFadePixel(once, trail[0][p], level, mask);
        }
        trail[0] = trail[1];
        trail[1] = before;
        break;
      }
      default:
        break;
    }
  }
  return s;
}
