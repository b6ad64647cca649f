#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "backends/ffmpeg/ffmpeg_clip_backend.h"
#include "backends/ffmpeg/ffmpeg_video_encoder_backend.h"
#include "fixtures/avi_fixtures.h"
#include "platform/bitmap.h"

namespace {

constexpr int WIDTH = 24, HEIGHT = 10, FRAMES = 3;

// Every byte differs from its neighbours and from frame to frame.
std::vector<uint8_t> picture(int frame) {
  std::vector<uint8_t> rgb(static_cast<size_t>(WIDTH) * HEIGHT * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7 + frame * 50);
  return rgb;
}

std::unique_ptr<platform::VideoEncoder> newEncoder() {
  return platform::ffmpeg::ffmpegVideoEncoderBackend()->createEncoder();
}

// The decoded frame (24-bit BGR, bottom row first) back as RGB rows, top first.
std::vector<uint8_t> asRgb(const uint8_t* bitmap) {
  platform::BitmapInfoHeader header;
  std::memcpy(&header, bitmap, sizeof header);
  EXPECT_EQ(header.biWidth, WIDTH);
  EXPECT_EQ(header.biHeight, HEIGHT);
  EXPECT_EQ(header.biBitCount, 24);
  const uint8_t* rows = bitmap + sizeof header;
  const size_t stride = static_cast<size_t>(platform::bitmapStride(WIDTH, 24));
  std::vector<uint8_t> rgb;
  for (int y = 0; y < HEIGHT; ++y) {
    const uint8_t* row = rows + (HEIGHT - 1 - y) * stride;
    for (int x = 0; x < WIDTH; ++x) rgb.insert(rgb.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
  }
  return rgb;
}

TEST(FfmpegVideoEncoder, MatroskaIsLosslessAndDecodesToTheBytesWritten) {
  fixtures::FixtureDir dir;
  const std::string path = dir.path() + "/out.mkv";
  auto encoder = newEncoder();
  ASSERT_NE(encoder, nullptr);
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
  EXPECT_EQ(info.dwRate / info.dwScale, 10u);
  auto decoder = stream->openFrameDecoder();
  ASSERT_NE(decoder, nullptr);
  for (uint32_t n = 0; n < FRAMES; ++n) {
    const uint8_t* bitmap = decoder->getFrame(n, nullptr);
    ASSERT_NE(bitmap, nullptr) << n;
    EXPECT_EQ(asRgb(bitmap), picture(static_cast<int>(n))) << n;
  }
  EXPECT_EQ(decoder->getFrame(FRAMES, nullptr), nullptr);
}

TEST(FfmpegVideoEncoder, WhatCannotBeOpenedIsSaid) {
  fixtures::FixtureDir dir;
  struct Case {
    std::string path;
    const char* said;
  };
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
