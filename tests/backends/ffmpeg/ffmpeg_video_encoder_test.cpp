/*
 * Writes three pictures through the FFmpeg video encoder and reads them back through the clip
 * backend, which has to return the same bytes. A second test hands the encoder paths it must
 * refuse and checks the wording of the error. An encoder goes through open, writeFrame and finish
 * in that order, and calls outside it must return false.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/ffmpeg/ffmpeg_clip_backend.h"
#include "backends/ffmpeg/ffmpeg_video_encoder_backend.h"
#include "fixtures/avi_fixtures.h"
#include "written_pictures.h"

namespace {

using written_pictures::asRgb;
using written_pictures::HEIGHT;
using written_pictures::picture;
using written_pictures::WIDTH;
constexpr int FRAMES = 3;

std::unique_ptr<platform::VideoEncoder> newEncoder() {
  return platform::ffmpeg::ffmpegVideoEncoderBackend()->createEncoder();
}

TEST(FfmpegVideoEncoder, MatroskaIsLosslessAndDecodesToTheBytesWritten) {
  fixtures::FixtureDir dir;
  const std::string path = dir.path() + "/out.mkv";
  auto encoder = newEncoder();
  ASSERT_NE(encoder, nullptr);
  // No codec is settled before open, so the name is still empty here.
  EXPECT_EQ(encoder->codecName(), "");
  std::string error;
  ASSERT_TRUE(encoder->open(path, path, WIDTH, HEIGHT, 10, error)) << error;
  EXPECT_EQ(encoder->codecName(), "ffv1");
  for (int n = 0; n < FRAMES; ++n) ASSERT_TRUE(encoder->writeFrame(picture(n).data(), error)) << error;
  ASSERT_TRUE(encoder->finish(error)) << error;
  EXPECT_FALSE(encoder->finish(error));  // once only
  EXPECT_FALSE(encoder->writeFrame(picture(0).data(), error));

  auto stream = platform::ffmpeg::ffmpegClipBackend()->openStream(path);
  ASSERT_NE(stream, nullptr);
  platform::StreamInfo info;
  ASSERT_EQ(stream->info(info), 1);
  // The rate is a fraction, so 10/1 and 1000/100 both pass.
  EXPECT_EQ(info.dwRate / info.dwScale, 10u);
  auto decoder = stream->openFrameDecoder();
  ASSERT_NE(decoder, nullptr);
  for (uint32_t n = 0; n < FRAMES; ++n) {
    const uint8_t* bitmap = decoder->getFrame(n, nullptr);
    ASSERT_NE(bitmap, nullptr) << n;
    EXPECT_EQ(asRgb(bitmap), picture(static_cast<int>(n))) << n;
  }
  // Frames count from 0, so index 3 is the first one past the end.
  EXPECT_EQ(decoder->getFrame(FRAMES, nullptr), nullptr);
}

TEST(FfmpegVideoEncoder, WhatCannotBeOpenedIsSaid) {
  fixtures::FixtureDir dir;
  struct Case {
    std::string path;
    const char* said;
  };
  // Each row stops open for a different reason: an unknown extension, a container that holds only
  // sound, a folder that does not exist.
  const Case cases[] = {
      {dir.path() + "/out.nosuchformat", "names no video container"},
      {dir.path() + "/out.wav", "no video encoder for the wav container"},
      {dir.path() + "/no/such/folder/out.mkv", "cannot create the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto encoder = newEncoder();
    std::string error;
    EXPECT_FALSE(encoder->open(c.path, c.path, WIDTH, HEIGHT, 10, error));
    EXPECT_NE(error.find(c.said), std::string::npos) << error;
    // Emptied so that the text compared below can only come from writeFrame, not from the failed
    // open.
    error.clear();
    EXPECT_FALSE(encoder->writeFrame(picture(0).data(), error));
    EXPECT_EQ(error, "the video file is not open");
  }
  // Nothing opened at all.
  std::string error;
  EXPECT_FALSE(newEncoder()->finish(error));
  EXPECT_EQ(error, "the video file is not open");
}

}  // namespace
