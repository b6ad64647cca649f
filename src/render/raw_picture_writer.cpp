/*
 * Turns each picture into bytes and passes it to an output file; open has to come first, since it
 * sizes the buffer that write fills.
 */
#include "render/raw_picture_writer.h"

#include "pixels/frame_geometry.h"

bool RawPictureWriter::open(const std::string& path, std::string& error) {
  bytes_.resize(static_cast<size_t>(FRAME_PIXELS) * 2);
  return file_.createOrStandardOutput(path, error);
}

bool RawPictureWriter::write(const uint16_t* pixels, std::string& error) {
  for (int i = 0; i < FRAME_PIXELS; ++i) {
    // Split by value, not by memory layout, so 0xF81F gives 1F F8 on any machine.
    bytes_[2 * i] = static_cast<uint8_t>(pixels[i] & 0xFF);
    bytes_[2 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
  }
  return file_.writeAll(bytes_.data(), bytes_.size(), error);
}

bool RawPictureWriter::finish(std::string& error) { return file_.commit(error); }
