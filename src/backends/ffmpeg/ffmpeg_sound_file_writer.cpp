#include "backends/ffmpeg/ffmpeg_sound_file_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "backends/ffmpeg/ffmpeg_error_text.h"

namespace platform::ffmpeg {
namespace {

constexpr int IO_BUFFER_BYTES = 32 * 1024;
constexpr float FULL_SCALE = 8388608.0f;  // 2^23: one step of 24 bits is 1/FULL_SCALE
constexpr int32_t MAX_STEP = 8388607;

// A sample on the 24-bit grid, in the top bits of 32 as the encoder takes it.
int32_t toStoredSample(float value) {
  if (!(value == value)) return 0;  // NaN
  const float scaled = value * FULL_SCALE;
  if (scaled >= static_cast<float>(MAX_STEP)) return MAX_STEP * 256;
  if (scaled <= -FULL_SCALE) return -MAX_STEP * 256 - 256;
  return static_cast<int32_t>(std::lrint(scaled)) * 256;
}

std::string systemError(const char* what, int code) { return std::string(what) + ": " + std::strerror(code); }

// Removes the file open on fd from path, unless path names another file by now.
void removeCreated(const std::string& path, int fd) {
  struct stat opened {};
  struct stat named {};
  if (::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
      opened.st_ino == named.st_ino)
    ::unlink(path.c_str());
}

}  // namespace

struct FfmpegSoundFileWriter::State {
  // Where a packet ends in the file and how many frames the file holds
  // once it is there.
  struct PacketEnd {
    int64_t byte = 0;
    int64_t frames = 0;
  };

  std::string path;
  int fd = -1;
  int channels = 0;
  int rate = 0;
  AVFormatContext* format = nullptr;
  AVIOContext* io = nullptr;
  AVCodecContext* encoder = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  std::vector<int32_t> pending;  // interleaved, less than one encoder frame
  int64_t framesEncoded = 0;     // given to the encoder
  int64_t framesAtFlush = 0;
  int64_t position = 0;      // where the next write of the AVIOContext goes
  int64_t bytesInFile = 0;   // the end of what reached the file
  int64_t wholeBytes = 0;    // the end of the last packet that reached it whole
  std::vector<PacketEnd> unconfirmed;  // packets written, maybe not yet in the file
  std::atomic<int64_t> framesInFile{0};
  std::string failure;  // set: the file has stopped
  bool closed = false;

  ~State() {
    freeMuxer();
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&encoder);
    if (fd >= 0) ::close(fd);
  }

  void freeMuxer() {
    if (format) {
      format->pb = nullptr;
      avformat_free_context(format);
      format = nullptr;
    }
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
  }

#if LIBAVFORMAT_VERSION_MAJOR >= 61
  static int writeBytes(void* opaque, const uint8_t* bytes, int size) {
#else
  static int writeBytes(void* opaque, uint8_t* bytes, int size) {
#endif
    auto& s = *static_cast<State*>(opaque);
    int done = 0;
    while (done < size) {
      const ssize_t n = ::pwrite(s.fd, bytes + done, static_cast<size_t>(size - done), s.position);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return n < 0 ? AVERROR(errno) : AVERROR(EIO);
      done += static_cast<int>(n);
      s.position += n;
      s.bytesInFile = std::max(s.bytesInFile, s.position);
    }
    return done;
  }

  static int64_t seekBytes(void* opaque, int64_t offset, int whence) {
    auto& s = *static_cast<State*>(opaque);
    struct stat info {};
    switch (whence & ~AVSEEK_FORCE) {
      case AVSEEK_SIZE: return ::fstat(s.fd, &info) == 0 ? info.st_size : AVERROR(errno);
      case SEEK_SET: break;
      case SEEK_CUR: offset += s.position; break;
      case SEEK_END:
        if (::fstat(s.fd, &info) != 0) return AVERROR(errno);
        offset += info.st_size;
        break;
      default: return AVERROR(EINVAL);
    }
    if (offset < 0) return AVERROR(EINVAL);
    s.position = offset;
    return offset;
  }

  bool setUp(std::string& error) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_FLAC);
    if (!codec) {
      error = "no FLAC encoder";
      return false;
    }
    int result = avformat_alloc_output_context2(&format, nullptr, "flac", path.c_str());
    AVStream* stream = result >= 0 && format ? avformat_new_stream(format, nullptr) : nullptr;
    encoder = avcodec_alloc_context3(codec);
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    auto* buffer = static_cast<unsigned char*>(av_malloc(IO_BUFFER_BYTES));
    io = buffer ? avio_alloc_context(buffer, IO_BUFFER_BYTES, 1, this, nullptr, &State::writeBytes, &State::seekBytes)
                : nullptr;
    if (!io) av_free(buffer);
    if (!stream || !encoder || !frame || !packet || !io) {
      error = "out of memory";
      return false;
    }
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;

    encoder->sample_fmt = AV_SAMPLE_FMT_S32;
    encoder->bits_per_raw_sample = SOUND_FILE_BITS;
    encoder->sample_rate = rate;
    av_channel_layout_default(&encoder->ch_layout, channels);
    encoder->time_base = AVRational{1, rate};
    if ((result = avcodec_open2(encoder, codec, nullptr)) < 0 ||
        (result = avcodec_parameters_from_context(stream->codecpar, encoder)) < 0) {
      error = "cannot set up the FLAC encoder: " + errorText(result);
      return false;
    }
    stream->time_base = encoder->time_base;

    frame->format = encoder->sample_fmt;
    frame->nb_samples = encoder->frame_size;
    if ((result = av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout)) < 0 ||
        (result = av_frame_get_buffer(frame, 0)) < 0) {
      error = "out of memory";
      return false;
    }
    pending.reserve(static_cast<size_t>(encoder->frame_size) * static_cast<size_t>(channels));

    result = avformat_write_header(format, nullptr);
    if (result >= 0) {
      avio_flush(io);
      result = io->error;
    }
    if (result < 0) {
      error = "cannot write the file: " + errorText(result);
      return false;
    }
    wholeBytes = bytesInFile;
    return true;
  }

  // Ends the file at its last whole packet; every later call fails with why.
  bool stop(std::string reason, std::string& error) {
    confirmPackets();
    failure = std::move(reason);
    error = failure;
    freeMuxer();
    if (::ftruncate(fd, wholeBytes) != 0) error += " (" + systemError("the file cannot be cut back", errno) + ")";
    return false;
  }

  // The packets that reached the file are in it.
  void confirmPackets() {
    auto reached = std::find_if(unconfirmed.begin(), unconfirmed.end(),
                                [&](const PacketEnd& end) { return end.byte > bytesInFile; });
    if (reached != unconfirmed.begin()) {
      wholeBytes = std::prev(reached)->byte;
      framesInFile.store(std::prev(reached)->frames, std::memory_order_release);
    }
    unconfirmed.erase(unconfirmed.begin(), reached);
  }

  // Sends one frame to the encoder (nullptr to drain it) and writes every
  // packet that comes out.
  bool encode(AVFrame* input, std::string& error) {
    int result = avcodec_send_frame(encoder, input);
    while (result >= 0) {
      result = avcodec_receive_packet(encoder, packet);
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
      if (result < 0) break;
      const int64_t end = packet->pts + packet->duration;
      av_packet_rescale_ts(packet, encoder->time_base, format->streams[0]->time_base);
      packet->stream_index = 0;
      result = av_write_frame(format, packet);
      av_packet_unref(packet);
      if (result < 0) return stop("cannot write the file: " + errorText(result), error);
      unconfirmed.push_back({avio_tell(io), end});
    }
    return stop("cannot encode the sound: " + errorText(result), error);
  }

  // The first frames of pending, which holds no more, as one frame.
  bool encodePending(int frames, std::string& error) {
    int result = av_frame_make_writable(frame);
    if (result < 0) return stop("out of memory", error);
    frame->nb_samples = frames;
    std::memcpy(frame->data[0], pending.data(), pending.size() * sizeof(int32_t));
    frame->pts = framesEncoded;
    framesEncoded += frames;
    pending.clear();
    return encode(frame, error);
  }

  bool flush(std::string& error) {
    avio_flush(io);
    if (io->error < 0) return stop("cannot write the file: " + errorText(io->error), error);
    framesAtFlush = framesEncoded;
    confirmPackets();
    return true;
  }
};

FfmpegSoundFileWriter::FfmpegSoundFileWriter() = default;

FfmpegSoundFileWriter::~FfmpegSoundFileWriter() {
  std::string ignored;
  if (state_ && !state_->closed) close(ignored);
}

bool FfmpegSoundFileWriter::open(const std::string& path, int sampleRate, int channels, std::string& error) {
  if (state_) {
    error = "the sound file is open already";
    return false;
  }
  if (sampleRate < MIN_SOUND_FILE_RATE || sampleRate > MAX_SOUND_FILE_RATE) {
    error = "unusable sample rate " + std::to_string(sampleRate);
    return false;
  }
  if (channels < 1 || channels > 2) {
    error = "unusable channel count " + std::to_string(channels);
    return false;
  }
  av_log_set_level(AV_LOG_QUIET);
  // Never an existing file, nor through a link: the sound file is new.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = errno == EEXIST ? "a file of that name exists already" : systemError("cannot create the file", errno);
    return false;
  }
  auto state = std::make_unique<State>();
  state->path = path;
  state->fd = fd;
  state->rate = sampleRate;
  state->channels = channels;
  if (!state->setUp(error)) {
    state->freeMuxer();
    removeCreated(path, fd);
    return false;
  }
  state_ = std::move(state);
  return true;
}

bool FfmpegSoundFileWriter::write(const float* samples, size_t frames, std::string& error) {
  if (!state_ || state_->closed) {
    error = "the sound file is not open";
    return false;
  }
  State& s = *state_;
  if (!s.failure.empty()) {
    error = s.failure;
    return false;
  }
  const auto frameSize = static_cast<size_t>(s.encoder->frame_size);
  const auto channels = static_cast<size_t>(s.channels);
  const size_t count = frames * channels;
  for (size_t i = 0; i < count; ++i) {
    s.pending.push_back(toStoredSample(samples[i]));
    if (s.pending.size() == frameSize * channels && !s.encodePending(s.encoder->frame_size, error)) return false;
  }
  s.confirmPackets();
  const auto flushFrames = static_cast<int64_t>(SOUND_FILE_FLUSH_SECONDS * s.rate);
  return s.framesEncoded - s.framesAtFlush < flushFrames || s.flush(error);
}

bool FfmpegSoundFileWriter::close(std::string& error) {
  if (!state_ || state_->closed) {
    error = "the sound file is not open";
    return false;
  }
  State& s = *state_;
  s.closed = true;
  bool ok = s.failure.empty();
  if (!ok) error = s.failure;
  const auto left = static_cast<int>(s.pending.size() / static_cast<size_t>(s.channels));
  if (ok && left > 0) ok = s.encodePending(left, error);
  if (ok) ok = s.encode(nullptr, error);
  // The trailer puts the length and checksum into the header.
  if (ok) {
    const int result = av_write_trailer(s.format);
    if (result < 0) ok = s.stop("cannot finish the file: " + errorText(result), error);
  }
  if (ok) ok = s.flush(error);
  s.freeMuxer();
  if (::close(s.fd) != 0 && ok) {
    error = systemError("cannot close the file", errno);
    ok = false;
  }
  s.fd = -1;
  return ok;
}

int64_t FfmpegSoundFileWriter::framesInFile() const {
  return state_ ? state_->framesInFile.load(std::memory_order_acquire) : 0;
}

namespace {

class FfmpegSoundFileWriterBackend final : public SoundFileWriterBackend {
 public:
  std::unique_ptr<SoundFileWriter> createWriter() override { return std::make_unique<FfmpegSoundFileWriter>(); }
};

}  // namespace

SoundFileWriterBackend* ffmpegSoundFileWriterBackend() {
  static FfmpegSoundFileWriterBackend backend;
  return &backend;
}

}  // namespace platform::ffmpeg
