/*
 * Delivers a take's sound as 16-bit samples in step with its pictures. The offset becomes either a
 * seek into the file or a stretch of silence ahead of it. Each read then fills the whole request,
 * from that silence, from the file and, once the file has ended, with zeros, so the caller's count
 * of frames stays a true clock.
 */
#include "render/take_stream_sound.h"

#include <algorithm>
#include <cmath>

#include "platform/audio_file_decoder.h"

std::unique_ptr<TakeStreamSound> TakeStreamSound::open(const std::string& path, int64_t offsetUs,
                                                       platform::AudioFileDecoder& files, std::string& error) {
  std::unique_ptr<platform::AudioFileReader> reader = files.openReader(path, SAMPLE_RATE, CHANNELS, error);
  if (!reader) {
    if (error.empty()) error = "the sound cannot be read";
    return nullptr;
  }
  return std::make_unique<TakeStreamSound>(std::move(reader), offsetUs);
}

TakeStreamSound::TakeStreamSound(std::unique_ptr<platform::AudioFileReader> reader, int64_t offsetUs)
    : reader_(std::move(reader)) {
  const int64_t offsetFrames = offsetUs * SAMPLE_RATE / 1000000;
  if (offsetFrames < 0) {
    silenceFirst_ = static_cast<uint64_t>(-offsetFrames);
  } else if (offsetFrames > 0 && !reader_->seek(offsetFrames)) {
    // A failed seek leaves the sound silent rather than playing it from the wrong place.
    ended_ = true;
    problem_ = reader_->error();
  }
}

TakeStreamSound::~TakeStreamSound() = default;

void TakeStreamSound::read(int16_t* out, size_t frames) {
  // The opening silence may span several reads; each uses up its part.
  const size_t silent = static_cast<size_t>(std::min<uint64_t>(silenceFirst_, frames));
  std::fill(out, out + silent * CHANNELS, int16_t{0});
  silenceFirst_ -= silent;
  out += silent * CHANNELS;
  frames -= silent;
  size_t got = 0;
  if (!ended_ && frames > 0) {
    block_.resize(frames * CHANNELS);
    got = reader_->read(block_.data(), frames);
    // A short read is taken as the end, and the reader is not asked again.
    if (got < frames) {
      ended_ = true;
      problem_ = reader_->error();
    }
    // Clamped before scaling, since louder samples would not fit 16 bits: 1.5 gives 32767 and -1.0
    // gives -32767.
    for (size_t i = 0; i < got * CHANNELS; ++i)
      out[i] = static_cast<int16_t>(std::lround(std::clamp(block_[i], -1.0f, 1.0f) * 32767.0f));
  }
  std::fill(out + got * CHANNELS, out + frames * CHANNELS, int16_t{0});
}
