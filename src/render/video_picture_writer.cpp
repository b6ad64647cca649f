#include "render/video_picture_writer.h"

#include "pixels/frame_geometry.h"
#include "platform/pixel_widening.h"
#include "platform/video_encoder.h"

VideoPictureWriter::VideoPictureWriter() = default;
VideoPictureWriter::~VideoPictureWriter() = default;

bool VideoPictureWriter::open(const std::string& path, int fps, std::string& error) {
  if (!file_.create(path, error)) return false;
  file_.closeFile();
  platform::VideoEncoderBackend* backend = platform::videoEncoderBackend();
  if (backend) encoder_ = backend->createEncoder();
  if (!encoder_) {
    error = path + ": no video encoder";
    return false;
  }
  if (!encoder_->open(file_.temporaryPath(), path, FRAME_WIDTH, FRAME_HEIGHT, fps, error)) {
    error = path + ": " + error;
    return false;
  }
  rgb_.resize(static_cast<size_t>(FRAME_PIXELS) * 3);
  return true;
}

bool VideoPictureWriter::write(const uint16_t* pixels, uint32_t greenMask, std::string& error) {
  for (int i = 0; i < FRAME_PIXELS; ++i) {
    platform::WidenedPixel p = platform::widenPixel(pixels[i], greenMask);
    rgb_[3 * i] = p.r;
    rgb_[3 * i + 1] = p.g;
    rgb_[3 * i + 2] = p.b;
  }
  if (!encoder_->writeFrame(rgb_.data(), error)) {
    error = file_.destination() + ": " + error;
    return false;
  }
  return true;
}

bool VideoPictureWriter::finish(std::string& error) {
  if (!encoder_->finish(error)) {
    error = file_.destination() + ": " + error;
    return false;
  }
  return file_.commit(error);
}

std::string VideoPictureWriter::codecName() const { return encoder_ ? encoder_->codecName() : std::string(); }
