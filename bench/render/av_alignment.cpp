// A/V alignment in a rendered take: a click track as the take's sound and
// a key pressed at each click, which flashes a clip onto the black screen.
// The take is rendered to .mkv and .mp4 at 60 frames a second and read back
// with libavformat; for each click, the time from the click in the audio
// stream to the first picture showing the flash is printed as a
// distribution, with its median. A key's flash comes at the first tick at or
// after the key's time, so up to a frame after the click is the instrument's
// own timing; more, or less than none, is misalignment. Needs the ffmpeg
// command.
//
// The clicks fall at every phase of the tick grid (0.507 s apart), and the
// sound began 250 ms before the take's first tick.
//
//   build/bench/render/av_alignment
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "backends/ffmpeg/ffmpeg_clip_backend.h"
#include "backends/ffmpeg/ffmpeg_video_encoder_backend.h"
#include "backends/headless/memory_headless_stage.h"
#include "fixtures/avi_fixtures.h"
#include "perform/dik_codes.h"
#include "platform/services.h"
#include "render/render_job.h"
#include "takes/take.h"

namespace {

constexpr int FPS = 60;
constexpr int RATE = 48000;
constexpr int CLICKS = 40;
constexpr double FIRST_CLICK_S = 0.5, CLICK_SPACING_S = 0.507, CLICK_LENGTH_S = 0.005;
constexpr int64_t SOUND_LEAD_US = 250'000;  // the sound began this long before the first tick
constexpr int32_t FIRST_TICK_MS = 20000;
constexpr int HOLD_MS = 100;
constexpr int KEY_Q_INDEX = 10;  // the panel key index of Q

double clickS(int i) { return FIRST_CLICK_S + i * CLICK_SPACING_S; }

// 16-bit mono WAV of the clicks: 1 kHz bursts.
void writeClicks(const std::string& path) {
  const int frames = static_cast<int>((clickS(CLICKS - 1) + 1.0) * RATE);
  std::vector<int16_t> samples(static_cast<size_t>(frames), 0);
  for (int i = 0; i < CLICKS; ++i) {
    const int first = static_cast<int>(std::lround(clickS(i) * RATE));
    for (int n = 0; n < static_cast<int>(CLICK_LENGTH_S * RATE); ++n)
      samples[static_cast<size_t>(first + n)] =
          static_cast<int16_t>(26000 * std::sin(2 * std::numbers::pi * 1000 * n / RATE));
  }
  auto u32 = [](std::ofstream& out, uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](std::ofstream& out, uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  std::ofstream out(path, std::ios::binary);
  const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  u32(out, 36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(out, 16);
  u16(out, 1);
  u16(out, 1);
  u32(out, RATE);
  u32(out, RATE * 2);
  u16(out, 2);
  u16(out, 16);
  out.write("data", 4);
  u32(out, bytes);
  out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

// Onsets of clicks in the audio stream and of flashes in the pictures, in
// seconds of the file's own timeline.
struct Onsets {
  std::vector<double> clicks;
  std::vector<double> flashes;
  std::string error;
};

Onsets readOnsets(const std::string& path) {
  Onsets o;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0 || avformat_find_stream_info(format, nullptr) < 0) {
    o.error = "cannot open " + path;
    avformat_close_input(&format);
    return o;
  }
  const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const int audio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (video < 0 || audio < 0) {
    o.error = path + " lacks a video or an audio stream";
    avformat_close_input(&format);
    return o;
  }
  AVCodecContext* decoders[2] = {nullptr, nullptr};
  const int streams[2] = {video, audio};
  for (int s = 0; s < 2; ++s) {
    const AVStream* stream = format->streams[streams[s]];
    decoders[s] = avcodec_alloc_context3(avcodec_find_decoder(stream->codecpar->codec_id));
    avcodec_parameters_to_context(decoders[s], stream->codecpar);
    decoders[s]->pkt_timebase = stream->time_base;
    avcodec_open2(decoders[s], decoders[s]->codec, nullptr);
  }
  SwrContext* resampler = nullptr;
  AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  swr_alloc_set_opts2(&resampler, &mono, AV_SAMPLE_FMT_FLT, decoders[1]->sample_rate, &decoders[1]->ch_layout,
                      decoders[1]->sample_fmt, decoders[1]->sample_rate, 0, nullptr);
  swr_init(resampler);

  bool lit = false;
  bool loud = false;
  int64_t quietFrames = 0;
  double soundAt = -1;  // of the next sample
  std::vector<float> block;
  AVFrame* frame = av_frame_alloc();
  auto drain = [&](int s) {
    const AVStream* stream = format->streams[streams[s]];
    while (avcodec_receive_frame(decoders[s], frame) == 0) {
      const double at = static_cast<double>(frame->best_effort_timestamp) * av_q2d(stream->time_base);
      if (s == 0) {
        // Plane 0 (luma, or green for RGB) over the lower half: white
        // against black.
        double sum = 0;
        for (int y = frame->height / 2; y < frame->height; ++y)
          for (int x = 0; x < frame->width; ++x) sum += frame->data[0][y * frame->linesize[0] + x];
        const bool now = sum / (frame->width * (frame->height - frame->height / 2)) > 50;
        if (now && !lit) o.flashes.push_back(at);
        lit = now;
      } else {
        if (soundAt < 0) soundAt = at;
        block.resize(static_cast<size_t>(frame->nb_samples));
        auto* out = reinterpret_cast<uint8_t*>(block.data());
        const int made = swr_convert(resampler, &out, frame->nb_samples,
                                     const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        const int rate = decoders[1]->sample_rate;
        for (int n = 0; n < made; ++n) {
          const bool now = std::fabs(block[static_cast<size_t>(n)]) > 0.2f;
          if (now && !loud && quietFrames > rate / 20) o.clicks.push_back(soundAt + static_cast<double>(n) / rate);
          if (now) quietFrames = 0;
          else ++quietFrames;
          loud = now;
        }
        soundAt += static_cast<double>(std::max(made, 0)) / rate;
      }
      av_frame_unref(frame);
    }
  };
  quietFrames = RATE;
  AVPacket* packet = av_packet_alloc();
  while (av_read_frame(format, packet) >= 0) {
    for (int s = 0; s < 2; ++s)
      if (packet->stream_index == streams[s] && avcodec_send_packet(decoders[s], packet) >= 0) drain(s);
    av_packet_unref(packet);
  }
  for (int s = 0; s < 2; ++s) {
    avcodec_send_packet(decoders[s], nullptr);
    drain(s);
  }
  av_packet_free(&packet);
  av_frame_free(&frame);
  swr_free(&resampler);
  for (AVCodecContext*& decoder : decoders) avcodec_free_context(&decoder);
  avformat_close_input(&format);
  return o;
}

}  // namespace

int main() {
  fixtures::FixtureDir dir;
  // Black but for its first frame, white: each press starts it over.
  const std::string clip = dir.path() + "/flash.avi";
  const std::string command = "ffmpeg -nostdin -y -loglevel error -f lavfi -i \"color=c=black:s=320x240:r=25:d=2,"
                              "drawbox=x=0:y=0:w=320:h=240:color=white:t=fill:enable='lt(t,0.04)'\" -c:v mjpeg "
                              "-q:v 3 -pix_fmt yuvj420p '" + clip + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "av_alignment: ffmpeg could not make the clip\n");
    return 1;
  }
  const std::string sound = dir.path() + "/clicks.wav";
  writeClicks(sound);

  Take take;
  take.clips.push_back({0, KEY_Q_INDEX, clip});
  take.start.clockMs = FIRST_TICK_MS;
  take.sound = TakeSound{sound, FIRST_TICK_MS * 1000LL - SOUND_LEAD_US, 0, -1};
  for (int i = 0; i < CLICKS; ++i) {
    const auto ms = static_cast<int32_t>(std::lround(clickS(i) * 1000 - SOUND_LEAD_US / 1000.0));
    take.events.push_back({ms, true, DIK_Q});
    take.events.push_back({ms + HOLD_MS, false, DIK_Q});
  }
  take.lengthMs = take.events.back().ms;

  platform::ScopedServices services(platform::servicesWith({.clips = platform::ffmpeg::ffmpegClipBackend(),
                                                            .videoEncoders = platform::ffmpeg::ffmpegVideoEncoderBackend(),
                                                            .headlessStages = &platform::memory::makeHeadlessStage}));
  class Quiet : public RenderProgress {
   public:
    void framesDone(uint32_t, uint32_t) override {}
    bool cancelled() override { return false; }
    void soundLeftOut(const std::string& problem) override { std::fprintf(stderr, "sound: %s\n", problem.c_str()); }
  };
  for (const std::string& path : unopenableClips(take)) std::fprintf(stderr, "av_alignment: cannot open %s\n", path.c_str());
  int status = 0;
  for (const char* extension : {".mkv", ".mp4"}) {
    const std::string video = dir.path() + "/take" + extension;
    RenderOrder order;
    order.take = &take;
    order.fps = FPS;
    order.videoPath = video;
    Quiet quiet;
    std::string error;
    if (renderPerformance(order, quiet, error) != RenderOutcome::DONE) {
      std::fprintf(stderr, "av_alignment: %s: %s\n", extension, error.c_str());
      return 1;
    }
    const Onsets onsets = readOnsets(video);
    if (!onsets.error.empty() || onsets.clicks.size() != CLICKS || onsets.flashes.size() != CLICKS) {
      std::fprintf(stderr, "av_alignment: %s: %s (%zu clicks, %zu flashes found of %d)\n", extension,
                   onsets.error.c_str(), onsets.clicks.size(), onsets.flashes.size(), CLICKS);
      status = 1;
      continue;
    }
    // Beside each offset, what is left of it once the tick grid's share is
    // taken off: the flash's picture against the one its key's tick makes.
    std::vector<double> offsetsMs;
    std::vector<double> residualsMs;
    for (int i = 0; i < CLICKS; ++i) {
      offsetsMs.push_back((onsets.flashes[i] - onsets.clicks[i]) * 1000);
      int64_t k = 0;
      while (k * 1000 / FPS < take.events[2 * static_cast<size_t>(i)].ms) ++k;
      const double keyPictureS = static_cast<double>(k) / FPS, clickInVideoS = clickS(i) - SOUND_LEAD_US / 1e6;
      residualsMs.push_back(offsetsMs.back() - (keyPictureS - clickInVideoS) * 1000);
    }
    std::sort(offsetsMs.begin(), offsetsMs.end());
    std::sort(residualsMs.begin(), residualsMs.end());
    const double frameMs = 1000.0 / FPS;
    const auto within = std::count_if(offsetsMs.begin(), offsetsMs.end(),
                                      [&](double ms) { return ms > -1.0 && ms < frameMs + 1.0; });
    std::printf("%s: flash after click, %d clicks: min %.2f ms, quartiles %.2f / %.2f / %.2f ms, max %.2f ms; "
                "within a frame (%.1f ms): %zd of %d\n",
                extension, CLICKS, offsetsMs.front(), offsetsMs[CLICKS / 4], offsetsMs[CLICKS / 2],
                offsetsMs[3 * CLICKS / 4], offsetsMs.back(), frameMs, within, CLICKS);
    std::printf("%s: less the tick grid's share: min %.3f ms, median %.3f ms, max %.3f ms\n", extension,
                residualsMs.front(), residualsMs[CLICKS / 2], residualsMs.back());
  }
  return status;
}
