/*
 * Feeds FFmpeg's demuxer from one descriptor through a read and a seek callback. Opening builds
 * the descriptor, the AVIOContext and the format context in that order, and the destructor
 * releases them in reverse. The callbacks get this object as their opaque pointer and share
 * position_, so reads through pread neither use nor move the descriptor's own offset.
 */
#include "backends/ffmpeg/ffmpeg_file_input.h"

extern "C" {
#include <libavutil/mem.h>
}

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace platform::ffmpeg {
namespace {

// As FFmpeg's own file reader.
constexpr int IO_BUFFER_BYTES = 32768;

int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

}  // namespace

FileInput::~FileInput() {
  // The container first: with a reader of our own it leaves the reader open.
  avformat_close_input(&format_);
  // Freed through io_, since FFmpeg may have replaced the buffer it was given; avio_context_free
  // leaves it allocated.
  if (io_) av_freep(&io_->buffer);
  avio_context_free(&io_);
  if (fd_ >= 0) ::close(fd_);
}

int FileInput::readPacket(void* opaque, uint8_t* buffer, int size) {
  auto* self = static_cast<FileInput*>(opaque);
  for (;;) {
    const ssize_t n = ::pread(self->fd_, buffer, static_cast<size_t>(size), self->position_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return AVERROR(errno);
    if (n == 0) return AVERROR_EOF;
    self->position_ += n;
    return static_cast<int>(n);
  }
}

int64_t FileInput::seek(void* opaque, int64_t offset, int whence) {
  auto* self = static_cast<FileInput*>(opaque);
  struct stat info {};
  // AVSEEK_FORCE is a flag bit that may be combined with whence, so it is masked off before the
  // comparison.
  const int how = whence & ~AVSEEK_FORCE;
  if ((how == AVSEEK_SIZE || how == SEEK_END) && ::fstat(self->fd_, &info) != 0) return AVERROR(errno);
  int64_t target = 0;
  switch (how) {
    case AVSEEK_SIZE: return info.st_size;
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = self->position_ + offset; break;
    case SEEK_END: target = info.st_size + offset; break;
    default: return AVERROR(EINVAL);
  }
  // A target past the end is accepted, and the next read there reports end of file. In a 100-byte
  // file, SEEK_END with -10 gives 90.
  if (target < 0) return AVERROR(EINVAL);
  self->position_ = target;
  return target;
}

int FileInput::open(const std::string& path, FileKind& kind) {
  // Later failures leave fd_ set for the destructor to close, so this also refuses a retry on the
  // same object.
  if (format_ || fd_ >= 0) return AVERROR(EINVAL);
  fd_ = openRegularFileForReading(path, &kind);
  if (fd_ < 0) return AVERROR(errno ? errno : EINVAL);
  auto* buffer = static_cast<unsigned char*>(av_malloc(IO_BUFFER_BYTES));
  if (!buffer) return AVERROR(ENOMEM);
  io_ = avio_alloc_context(buffer, IO_BUFFER_BYTES, 0, this, &FileInput::readPacket, nullptr, &FileInput::seek);
  if (!io_) {
    av_free(buffer);
    return AVERROR(ENOMEM);
  }
  format_ = avformat_alloc_context();
  if (!format_) return AVERROR(ENOMEM);
  format_->pb = io_;
  format_->io_open = refuseNestedOpen;
  // The path only names the file for the format probe (its extension).
  const int result = avformat_open_input(&format_, path.c_str(), nullptr, nullptr);
  return result < 0 ? result : 0;  // on failure FFmpeg has freed the context
}

}  // namespace platform::ffmpeg
