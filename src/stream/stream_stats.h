#pragma once
#include <cstdint>
#include <string>

// Where a live stream stands, as the monitor shows it and the summary of a
// performance sums it up.
enum class StreamState : uint8_t {
  Connecting,    // the first connection is being made
  Live,          // pictures go out
  Reconnecting,  // the relay went away or refused: trying again after a pause
  Failed,        // cannot work as given (said once); nothing goes out
  Stopped,       // ended by its owner
};

struct StreamStats {
  StreamState state = StreamState::Connecting;
  uint64_t picturesSent = 0;
  // Offered but never sent: the queue was full, or they waited for a
  // connection that was not there.
  uint64_t picturesDropped = 0;
  uint64_t soundFramesDropped = 0;
  // Kilobits per second written to the network over the last few seconds;
  // 0 unless live.
  int kbps = 0;
  // How often the stream came back after losing its relay.
  uint32_t reconnects = 0;
  // Why it failed ("" unless Failed).
  std::string problem;
};
