#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// Records sound into a file of its own as the sound arrives, so that the
// file stays readable whenever the program stops: at most the last second
// of what was written is missing from it, and a failure (a full disk) ends
// the file where it was instead of damaging it.
// The file's format is the backend's: FLAC on FFmpeg (name it .flac).
// open, write and close are called from one thread at a time (a recorder's
// own, never the frame tick: they write to disk); framesInFile from any,
// once open has returned.
class SoundFileWriter {
 public:
  // Closes the file as close() would, if it is still open.
  virtual ~SoundFileWriter() = default;
  // Creates path, which must not exist yet (nothing is replaced, nor a link
  // followed), for sound at sampleRate frames a second of channels (1 or 2)
  // samples. false with error set when it cannot: then no file was left at
  // path.
  virtual bool open(const std::string& path, int sampleRate, int channels, std::string& error) = 0;
  // frames frames of channels interleaved samples in -1..1 (beyond is
  // clipped). false with error set once the file has stopped (the write
  // failed: the disk is full, say): the file then keeps what it held, every
  // later write fails with the same error and close() only closes it.
  virtual bool write(const float* samples, size_t frames, std::string& error) = 0;
  // Finishes the file with its length. false with error set when the file
  // had stopped or the end could not be written; what it holds stays
  // readable either way. The file stays at path even when it holds no sound:
  // a caller that wants none removes it (std::remove(path)) when
  // framesInFile() is 0 after close.
  virtual bool close(std::string& error) = 0;
  // The frames a reader finds in the file if the program ended now.
  virtual int64_t framesInFile() const = 0;
};

// Where sound file writers come from: FFmpeg in the program.
class SoundFileWriterBackend {
 public:
  virtual ~SoundFileWriterBackend() = default;
  virtual std::unique_ptr<SoundFileWriter> createWriter() = 0;
};

}  // namespace platform
