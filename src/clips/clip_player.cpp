/*
 * Turns clock time into a looping clip's frame number and decodes that frame. open fills
 * streamInfo and the decoder, start fixes the zero point, and currentFrame derives the position
 * from the two. setSpeed replaces that zero point with a pair of clip time and clock time from
 * which the position runs on at the new speed.
 */
#include "clips/clip_player.h"

#include <utility>

#include "platform/clock.h"
#include "platform/services.h"

namespace {

// The clock is read in milliseconds and scaled by this single-precision
// constant; the product is carried in double.
constexpr float MS_TO_SECONDS = 0.001f;

double clockSeconds(platform::Clock* clock) {
  platform::Clock& source = clock ? *clock : platform::programClock();
  return ClipPlayer::secondsOfMs(source.nowMs());
}

}  // namespace

double ClipPlayer::secondsOfMs(int32_t ms) { return static_cast<double>(ms) * static_cast<double>(MS_TO_SECONDS); }

ClipPlayer::ClipPlayer() = default;

ClipPlayer::~ClipPlayer() {
  // The decoder reads from the stream, so it goes first.
  frameDecoder.reset();
  stream.reset();
}

// userPath is set first, so it names the clip even when opening fails; a source path recorded in
// the stream then replaces it.
int ClipPlayer::open(const std::string& path) {
  userPath = path;
  platform::ClipBackend* backend = platform::services().clips;
  if (!backend) return 0;
  stream = backend->openStream(path);
  if (!stream) return 0;
  if (std::string source = stream->sourcePath(); !source.empty()) userPath = std::move(source);
  frameDecoder = stream->openFrameDecoder();
  if (!frameDecoder) return 0;
  return stream->info(streamInfo) ? 1 : 0;
}

// Later calls change nothing, so the zero point stays that of the first start.
void ClipPlayer::start() {
  if (started) return;
  startTime = static_cast<float>(clockSeconds(clock));
  started = true;
}

// The clock starts even when open fails; the result tells of the open alone.
int ClipPlayer::openAndStart(const std::string& path) {
  int result = open(path);
  start();
  return result;
}

// frame is written only on success, and points into the decoder's buffer rather than holding a
// copy.
int ClipPlayer::frameAt(uint32_t n, ClipFrame& frame) {
  if (!frameDecoder) return 0;
  size_t byteCount = 0;
  const uint8_t* packed = frameDecoder->getFrame(n, &byteCount);
  if (!packed || byteCount < sizeof(platform::BitmapInfoHeader)) return 0;
  auto header = reinterpret_cast<const platform::BitmapInfoHeader*>(packed);
  // Palette frames carry their colour table between header and pixels.
  size_t offset = sizeof(platform::BitmapInfoHeader);
  if (header->biBitCount >= 1 && header->biBitCount <= 8) {
    // A colour count of 0 means the full table: at 8 bits, 256 entries of 4 bytes, so the pixels
    // begin 1024 bytes behind the header.
    size_t entries = header->biClrUsed ? header->biClrUsed : size_t{1} << header->biBitCount;
    offset += entries * sizeof(platform::RgbQuad);
  }
  if (byteCount < offset) return 0;
  frame.header = header;
  frame.pixels = packed + offset;
  frame.pixelBytes = byteCount - offset;
  return 1;
}

int ClipPlayer::currentFrame(ClipFrame& frame) {
  if (streamInfo.dwLength == 0) return 0;
  uint32_t n = 0;
  if (streamInfo.dwRate != 0 && streamInfo.dwScale != 0) {
    double ratio = static_cast<double>(streamInfo.dwRate) / static_cast<double>(streamInfo.dwScale);
    const double now = clockSeconds(clock);
    // With speed 2 set at clock 10 s and clip position 4 s, clock 13 s gives 4 + 3 * 2 = 10 s.
    const double position = warped ? warpPositionSeconds + (now - warpClockSeconds) * speed
                                   : now - static_cast<double>(startTime);
    double x = position * ratio;
    // |x| stays far below 2^63: the clock spans 2^31 ms and the ratio 2^32.
    auto whole = static_cast<int64_t>(x);
    // The remainder makes the loop: 12.5 s at 30 frames per second is frame 375, which in a
    // 300-frame clip is frame 75.
    n = static_cast<uint32_t>(whole) % streamInfo.dwLength;
  }
  return frameAt(n, frame);
}

void ClipPlayer::setSpeed(double newSpeed, double clockSeconds) {
  // Written as a negated range so that NaN is ignored as well.
  if (!(newSpeed > 0.0 && newSpeed <= MAX_SPEED)) return;
  if (!warped) {
    if (newSpeed == 1.0) return;
    // The same formula currentFrame uses while unwarped, so the position is continuous at the
    // switch.
    warpPositionSeconds = clockSeconds - static_cast<double>(startTime);
    warped = true;
  } else {
    if (newSpeed == speed) return;
    // The time run so far is added at the old speed, which must happen before warpClockSeconds and
    // speed are overwritten.
    warpPositionSeconds += (clockSeconds - warpClockSeconds) * speed;
  }
  warpClockSeconds = clockSeconds;
  speed = newSpeed;
}

double ClipPlayer::lengthSeconds() const {
  if (streamInfo.dwRate == 0) return 0.0;
  return static_cast<double>(streamInfo.dwLength) * static_cast<double>(streamInfo.dwScale) /
         static_cast<double>(streamInfo.dwRate);
}
