#pragma once
// Internal to the FFmpeg clip backend: the opened container shared by the
// stream and its frame decoders.
extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <memory>
#include <string>

#include "backends/ffmpeg/ffmpeg_file_input.h"
#include "platform/video_stream.h"

namespace platform::ffmpeg {

struct Demuxer {
  Demuxer() = default;
  Demuxer(const Demuxer&) = delete;
  Demuxer& operator=(const Demuxer&) = delete;

  FileInput input;
  AVFormatContext* format = nullptr;  // the input's container
  AVStream* stream = nullptr;
  StreamInfo info;
  // One frame period in the stream's time base is frameDuration; frame n
  // starts at startPts + n periods.
  AVRational frameDuration{0, 1};
  int64_t startPts = 0;
  // AVI: timestamps count stored chunks, which run ahead of the display
  // order by the decoder's reorder delay.
  bool timestampsAreChunks = false;
  // Raw RGB whose rows are stored bottom row first (AVI "BottomUp" marker).
  bool storedBottomUp = false;
  // The video or picture a prepared copy was made from, as the copy
  // records it; empty for any other file.
  std::string sourcePath;
  // The decoder that last moved the read position; any other must seek.
  const void* reader = nullptr;
};

// False for the demuxers (by AVInputFormat name) that turn things other than
// clips into "video": text art and single pictures or picture sequences.
bool isClipDemuxer(const char* name);
// True for the demuxers of the still (or animated) pictures that are
// prepared into clips: PNG, APNG, JPEG, BMP and WebP, piped or as image2
// (which goes by the file's extension and is checked by its codec).
bool isPictureDemuxer(const char* name);
bool isPictureCodec(int codecId);

// The first video stream that is no cover art, or nullptr. Streams whose
// size is not known (yet: many containers tell it only once the stream info
// has read the first pictures) are passed over unless sizeUnknownToo.
AVStream* firstVideoStream(AVFormatContext* format, bool sizeUnknownToo = false);

// The largest width and height of a clip that is opened. A picture of that
// size at 32 bits per pixel is 64 MiB, so no byte count of a frame comes
// near 32 bits; a file that declares more is refused before anything is
// sized by it. (The preparation has no limit of its own.)
constexpr int MAX_STREAM_SIDE = 4096;
bool streamSizeAccepted(int width, int height);

// The first video stream of the file at path, or nullptr (also when that
// stream is larger than MAX_STREAM_SIDE either way, and when path is no
// regular file).
std::shared_ptr<Demuxer> openDemuxer(const std::string& path);

}  // namespace platform::ffmpeg
