#pragma once
#include <chrono>
#include <memory>

#include "backends/ffmpeg/ffmpeg_host_lookup.h"
#include "platform/stream_connection.h"

namespace platform::ffmpeg {

// The longest a connect (the name lookup, the connection and the stream's
// header) and a write (a picture or a block of sound with what it sends, or
// the end of the stream) may block before they give up as Transient.
constexpr auto STREAM_CONNECT_TIMEOUT = std::chrono::seconds(5);
constexpr auto STREAM_WRITE_TIMEOUT = std::chrono::seconds(2);
// The x264 preset: the slowest that keeps up with 1280x960 at 30 pictures a
// second on a stream's one thread with room to spare (see the README's
// benchmarks).
constexpr const char* STREAM_X264_PRESET = "veryfast";
constexpr int STREAM_KEYFRAME_SECONDS = 2;

// Connections through libavformat's own protocols: H.264 (libx264) in FLV
// to rtmp://, in MPEG-TS to srt:// and udp://, with the sound as AAC.
// Install as the program's StreamConnector; the object lives for the whole
// program.
StreamConnector* ffmpegStreamConnector();

// The same as an object of its own, for an owner that holds its connector
// (a LiveStream); lookUp in place of the system's resolver and another x264
// preset are for the tests and the benchmark that chose it.
std::unique_ptr<StreamConnector> makeFfmpegStreamConnector(HostLookupFunction lookUp = lookUpHost,
                                                           const char* x264Preset = STREAM_X264_PRESET);

}  // namespace platform::ffmpeg
