#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "backends/ffmpeg/ffmpeg_clip_backend.h"
#include "clips/clip_player.h"
#include "fixtures/avi_fixtures.h"
#include "perform/key_slot.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "serial_mix.h"
#include "video/mixer.h"

namespace {

using namespace video_test;

// Three real clips of different codecs (the MPEG-4 and H.264 ones with
// reordered frames, so a jump seeks) played as three layers: the mixer,
// decoding them side by side, gives what players of the same files give
// one after the other.
TEST(ParallelLayers, RealClipsMixAsOneThreadMixesThem) {
  fixtures::FixtureDir dir;
  const std::vector<std::string> paths = {
      dir.makeClip("mjpeg.avi", {.frames = 40, .encoder = "-c:v mjpeg -q:v 3 -pix_fmt yuvj420p"}),
      dir.makeClip("mpeg4.avi", {.frames = 40, .encoder = "-c:v mpeg4 -g 12 -bf 2 -q:v 3"}),
      dir.makeClip("h264.avi", {.frames = 40, .encoder = "-c:v libx264 -g 12 -bf 2 -crf 18 -pix_fmt yuv420p"}),
  };
  for (const std::string& path : paths) ASSERT_FALSE(path.empty()) << "ffmpeg could not make a fixture";

  platform::ManualClock clock;
  platform::ScopedServices installed{
      platform::servicesWith({.clips = platform::ffmpeg::ffmpegClipBackend(), .programClock = &clock})};
  Keymap keymap;
  keymap.blendMode = BLEND_DIFFERENCE;
  std::vector<std::unique_ptr<ClipPlayer>> apart;  // the same clips, decoded one after the other
  std::vector<ClipPlayer*> serial;
  for (size_t i = 0; i < paths.size(); ++i) {
    const auto code = static_cast<uint8_t>(2 + i);
    auto slot = std::make_unique<KeySlot>();
    slot->setClip(paths[i]);
    slot->player = std::make_unique<ClipPlayer>();
    ASSERT_EQ(slot->player->openAndStart(paths[i]), 1);
    keymap.slots[keymap.currentBank][code] = std::move(slot);
    keymap.layerList[keymap.layerCount++] = code;
    apart.push_back(std::make_unique<ClipPlayer>());
    ASSERT_EQ(apart.back()->openAndStart(paths[i]), 1);
    serial.push_back(apart.back().get());
  }

  const std::vector<uint16_t> fills = {0x1110, 0x1111, 0x1112};
  LayerSurfaces layers;
  Mixer mixer;
  mixer.keymap = &keymap;
  mixer.layerSurfaces = &layers;
  for (int32_t ms : {0, 67, 133, 2000, 400, 1000}) {  // on, a jump ahead, back
    clock.ms = ms;
    for (size_t i = 0; i < fills.size(); ++i) layers[i] = frameSurface(platform::GREEN_MASK_565, fills[i]);
    mixer.mixFrame();
    const auto expected = serialMix(serial, keymap, platform::GREEN_MASK_565, fills);
    for (size_t i = 0; i < fills.size(); ++i)
      EXPECT_TRUE(pixelsOf(*layers[i]) == expected[i]) << "at " << ms << " ms, surface " << i;
    EXPECT_TRUE(pixelsOf(*layers[2]) != std::vector<uint16_t>(FRAME_PIXELS, fills[2])) << "nothing was decoded";
  }
}

}  // namespace
