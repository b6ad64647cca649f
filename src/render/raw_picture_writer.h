#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "files/atomic_output_file.h"

// The --raw output: 320x240 16-bit pixels per picture, little-endian, top row
// first, pictures back to back. The destination is replaced at finish; a
// device or a pipe is written into, and "-" is standard output.
class RawPictureWriter {
 public:
  RawPictureWriter() = default;
  virtual ~RawPictureWriter() = default;

  bool open(const std::string& path, std::string& error);
  // pixels: 320x240 values, top row first.
  bool write(const uint16_t* pixels, std::string& error);
  bool finish(std::string& error);

 private:
  AtomicOutputFile file_;
  std::vector<uint8_t> bytes_;
};
