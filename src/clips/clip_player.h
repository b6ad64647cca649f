#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "clips/clip_frame.h"
#include "platform/video_stream.h"

namespace platform {
class Clock;
class Surface;
}

// Plays the first video stream of one clip file by wall-clock time: asked at
// any moment, it decodes the frame that belongs to the time since its first
// start. The clip loops.
class ClipPlayer {
 public:
  ClipPlayer();
  virtual ~ClipPlayer();
  ClipPlayer(const ClipPlayer&) = delete;
  ClipPlayer& operator=(const ClipPlayer&) = delete;

  std::unique_ptr<platform::VideoStream> stream;
  std::unique_ptr<platform::FrameDecoder> frameDecoder;
  platform::StreamInfo streamInfo{};
  // The path the user knows the clip by, set by open: the video a prepared
  // copy was made from (its stream's sourcePath), else the path opened.
  std::string userPath;
  platform::Clock* clock = nullptr;  // null: the program clock
  float startTime = 0.0f;
  bool started = false;
  // Loops that follow the tempo: once warped, the clip's position runs at
  // speed from warpPositionSeconds (clip time) at warpClockSeconds (clock
  // time) on; unwarped, it is the clock's time since startTime, exactly.
  double speed = 1.0;
  bool warped = false;
  double warpClockSeconds = 0.0;
  double warpPositionSeconds = 0.0;

  int open(const std::string& path);
  void start();
  int openAndStart(const std::string& path);
  int frameAt(uint32_t n, ClipFrame& frame);
  int currentFrame(ClipFrame& frame);

  // From clockSeconds on the clip runs at speed, going on from the position
  // it has then, so its picture does not jump. The first speed other than
  // 1.0 warps the clip, and it stays warped. A speed outside
  // (0, MAX_SPEED] is ignored.
  static constexpr double MAX_SPEED = 16.0;
  void setSpeed(double newSpeed, double clockSeconds);
  // The clip's length in seconds from its stream header; 0 when unknown.
  double lengthSeconds() const;
  // A reading of the clock in milliseconds as the player turns it into
  // seconds, for times handed to setSpeed.
  static double secondsOfMs(int32_t ms);

  // The frame of the present moment into a 16-bit surface (clips/clip_player_conversion.cpp).
  int convertCurrentFrame(platform::Surface& surface);
};
