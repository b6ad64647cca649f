#pragma once
// Internal to the FFmpeg backends: a container read from a local file that
// FFmpeg never opens by itself.
extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <string>

#include "platform/file_kind.h"

namespace platform::ffmpeg {

// The container in one regular file. The file is opened by
// openRegularFileForReading (a named pipe or a device is refused without
// waiting) and read through an AVIOContext of our own on that descriptor;
// nothing else is opened from inside the container (a playlist's segments,
// a movie's references), since any such path could name a pipe as well.
class FileInput {
 public:
  FileInput() = default;
  ~FileInput();
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;

  // 0 when the container's header was read, else an FFmpeg error code;
  // kind says what path names (NONE when nothing can be looked at there).
  int open(const std::string& path, FileKind& kind);
  // The opened container, or nullptr.
  AVFormatContext* format() const { return format_; }
  // The open file, for reading it beside FFmpeg with pread; -1 when closed.
  int descriptor() const { return fd_; }

 private:
  static int readPacket(void* opaque, uint8_t* buffer, int size);
  static int64_t seek(void* opaque, int64_t offset, int whence);

  AVFormatContext* format_ = nullptr;
  AVIOContext* io_ = nullptr;
  int fd_ = -1;
  int64_t position_ = 0;
};

}  // namespace platform::ffmpeg
