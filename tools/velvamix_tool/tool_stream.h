#pragma once
#include <memory>
#include <ostream>
#include <string>

#include "platform/stream_connection.h"
#include "render/live_render_feed.h"
#include "stream/live_stream.h"

class TakeStreamSound;

// A render sent live to a relay: --video rtmp://, srt:// or udp://.

// What the stream is encoded as: the choice the editor remembers, with the
// render's --size (width 320, 640 or 1280; 0 for the remembered) and --fps
// (0 for the remembered: 30, or the render's default rate when the choice is
// the performance's) laid over it. No sound track yet.
platform::StreamFormat toolStreamFormat(const std::string& url, int width, int fps);

// The stream of one render, through the FFmpeg connector: connecting, the
// render's feed, and its end, told on the standard error in the tool's words.
class ToolStream {
 public:
  // sound: the take's, or null; the format gets its track from it.
  ToolStream(platform::StreamFormat format, std::unique_ptr<TakeStreamSound> sound);
  virtual ~ToolStream();
  ToolStream(const ToolStream&) = delete;
  ToolStream& operator=(const ToolStream&) = delete;

  // Waits until the stream is live. false, said on err in one line, when it
  // failed for good or was not live within a few connection attempts; false
  // and nothing said when a termination signal came.
  bool waitUntilLive(std::ostream& err);
  LiveRenderFeed& feed() { return feed_; }
  // Stops the stream (a live one ends cleanly) and writes its summary line;
  // a sound that broke off is warned of. false when it failed for good.
  bool finish(std::ostream& err);
  bool failed() const { return stream_.stats().state == StreamState::Failed; }
  // The line for a stream that failed for good while the render ran.
  std::string failureLine(const std::string& problem) const;

 private:
  class Connector;
  ToolStream(platform::StreamFormat format, std::unique_ptr<TakeStreamSound> sound,
             std::unique_ptr<Connector> connector);

  std::string shownUrl_;
  std::unique_ptr<TakeStreamSound> sound_;
  Connector* connector_;  // owned by the stream
  LiveStream stream_;
  LiveRenderFeed feed_;
};
