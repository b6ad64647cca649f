#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// What a live stream is encoded as. The pictures come in at the mixer's
// 320x240 and are enlarged by whole pixels (nearest neighbour) to width x
// height, so the look is kept.
struct StreamFormat {
  std::string url;           // rtmp://host/app/key, srt://host:port, udp://host:port
  int width = 640;           // 320, 640 or 1280 (height = width * 3 / 4)
  int height = 480;
  int framesPerSecond = 30;
  int videoKbps = 2500;      // constant bitrate
  // The performance's sound, when there is one: 16-bit interleaved samples.
  int soundRate = 0;         // 0: no sound track
  int soundChannels = 0;
  // The caller's own flag, when it has one: once true (set from any thread),
  // a connect under way or about to start gives up soon with a Transient
  // failure, and so does every call on the connection it made.
  const std::atomic<bool>* cancel = nullptr;
};

// How a connection attempt or a write ended.
enum class StreamFailure : uint8_t {
  None,
  // Worth trying again later: the relay refused, went away, timed out.
  Transient,
  // Cannot ever work as given: a scheme we do not stream to, a host name
  // that does not resolve, no encoder.
  Permanent,
};

// One connection to a relay: H.264 (and AAC for the sound) in FLV for RTMP,
// in MPEG-TS for SRT and UDP. Every call may block on the network or the
// encoder, so a stream's own thread makes them, never the tick. A call made
// after interrupt() returns soon with a Transient failure.
class StreamConnection {
 public:
  virtual ~StreamConnection() = default;
  // One picture of 320x240 pixels, 3 bytes each (red, green, blue), top row
  // first, presented ptsUs after the stream's start.
  virtual StreamFailure writePicture(const uint8_t* rgb, int64_t ptsUs, std::string& error) = 0;
  // frames sample frames of the format's channels, starting ptsUs after the
  // stream's start.
  virtual StreamFailure writeSound(const int16_t* samples, size_t frames, int64_t ptsUs, std::string& error) = 0;
  // Drains the encoder and ends the stream cleanly.
  virtual void finish() = 0;
  // Bytes written to the network so far (for the bitrate shown).
  virtual uint64_t bytesSent() const = 0;
  // Callable from any thread: makes a blocked call give up.
  virtual void interrupt() = 0;
};

// Where connections come from: FFmpeg's protocols in the program and the tool.
class StreamConnector {
 public:
  virtual ~StreamConnector() = default;
  // Connects and writes the stream's header. Null with failure and error set
  // (error never holds the URL's last path element, the stream key) when it
  // cannot. Blocks; a stream's own thread calls it.
  virtual std::unique_ptr<StreamConnection> connect(const StreamFormat& format, StreamFailure& failure,
                                                    std::string& error) = 0;
};

}  // namespace platform
