/*
 * Turns 16-bit pictures into a video file or stream: each one is widened to 24-bit RGB in a single
 * reused buffer and passed to an encoder. A successful open has to come first, since it creates
 * the encoder and sizes the buffer that write uses unchecked. Finish closes the encoding and then
 * commits the output.
 */
#include "render/video_picture_writer.h"

#include "pixels/frame_geometry.h"
#include "platform/pixel_widening.h"
#include "platform/services.h"
#include "platform/video_encoder.h"

VideoPictureWriter::VideoPictureWriter() = default;
VideoPictureWriter::~VideoPictureWriter() = default;

bool VideoPictureWriter::open(const std::string& path, int fps, const platform::VideoSound& sound,
                              std::string& error) {
  if (!file_.createOrStandardOutput(path, error)) return false;
  platform::VideoEncoderBackend* backend = platform::services().videoEncoders;
  if (backend) encoder_ = backend->createEncoder();
  if (!encoder_) {
    error = path + ": no video encoder";
    return false;
  }
  // The encoder is told of the sound before it is opened, in both branches below.
  encoder_->setSound(sound);
  // A device or a pipe gets the stream through the descriptor, in order; a
  // file is written under its temporary name, which the encoder reopens.
  bool opened = false;
  if (file_.inPlace()) {
    opened = encoder_->openStream(file_.descriptor(), path, FRAME_WIDTH, FRAME_HEIGHT, fps, error);
  } else {
    file_.closeFile();
    opened = encoder_->open(file_.temporaryPath(), path, FRAME_WIDTH, FRAME_HEIGHT, fps, error);
  }
  if (!opened) {
    error = file_.destination() + ": " + error;
    return false;
  }
  // Three bytes per pixel: 320 x 240 x 3 = 230400, allocated once for all pictures.
  rgb_.resize(static_cast<size_t>(FRAME_PIXELS) * 3);
  return true;
}

bool VideoPictureWriter::write(const uint16_t* pixels, uint32_t greenMask, std::string& error) {
  platform::widenPixels(pixels, FRAME_PIXELS, greenMask, rgb_.data());
  if (!encoder_->writeFrame(rgb_.data(), error)) {
    error = file_.destination() + ": " + error;
    return false;
  }
  return true;
}

bool VideoPictureWriter::finish(std::string& error) {
  // The encoder finishes before the commit, so a failure here returns without replacing the
  // destination.
  if (!encoder_->finish(error)) {
    error = file_.destination() + ": " + error;
    return false;
  }
  return file_.commit(error);
}

std::string VideoPictureWriter::codecName() const { return encoder_ ? encoder_->codecName() : std::string(); }

std::string VideoPictureWriter::soundProblem() const { return encoder_ ? encoder_->soundProblem() : std::string(); }
