// What a live stream costs the frame tick: offerPicture when the picture is
// taken (a copy into a free slot and a wake of the worker) and when the queue
// is full (dropped and counted), beside the widening to 24 bits that the
// worker does instead of the tick.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "pixels/frame_geometry.h"
#include "platform/pixel_widening.h"
#include "platform/surface.h"
#include "stream/live_stream.h"
#include "support/memory_stream.h"

namespace {

using platform::memory::MemoryStreamConnector;

platform::StreamFormat format() {
  platform::StreamFormat f;
  f.url = "rtmp://127.0.0.1:1935/live/bench";
  return f;
}

struct BenchStream {
  explicit BenchStream(bool blockWrites) {
    auto connector = std::make_unique<MemoryStreamConnector>();
    relay = connector.get();
    relay->blockWrites = blockWrites;
    stream = std::make_unique<LiveStream>(std::move(connector), format(), LiveStream::Options{});
    while (stream->stats().state != StreamState::Live) {
    }
  }
  ~BenchStream() {
    relay->release();
    stream->stop();
  }
  MemoryStreamConnector* relay;
  std::unique_ptr<LiveStream> stream;
};

std::unique_ptr<platform::Surface> noisePicture() {
  auto picture = std::make_unique<platform::Surface>(FRAME_WIDTH, FRAME_HEIGHT, platform::GREEN_MASK_565);
  uint32_t seed = 1;
  for (int y = 0; y < FRAME_HEIGHT; ++y) {
    for (int x = 0; x < FRAME_WIDTH; ++x) {
      seed = seed * 1664525u + 1013904223u;
      picture->setPixel(x, y, static_cast<uint16_t>(seed >> 16));
    }
  }
  return picture;
}

// Each picture taken, the worker sending it before the next is offered (the
// wait is not timed).
void BM_OfferPictureTaken(benchmark::State& state) {
  BenchStream bench(false);
  const auto picture = noisePicture();
  int64_t pts = 0;
  uint64_t offered = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench.stream->offerPicture(*picture, pts));
    state.PauseTiming();
    ++offered;
    pts += 33'333;
    while (bench.stream->stats().picturesSent != offered) {
    }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FRAME_PIXELS * 2);
}
BENCHMARK(BM_OfferPictureTaken)->UseRealTime();

// The connection blocked, the queue full: every offer is dropped.
void BM_OfferPictureDropped(benchmark::State& state) {
  BenchStream bench(true);
  const auto picture = noisePicture();
  for (int i = 0; i <= STREAM_PICTURE_QUEUE; ++i) bench.stream->offerPicture(*picture, i);
  for (auto _ : state) benchmark::DoNotOptimize(bench.stream->offerPicture(*picture, 0));
}
BENCHMARK(BM_OfferPictureDropped);

// The widening the worker does for each picture, for comparison.
void BM_WidenPicture(benchmark::State& state) {
  const auto picture = noisePicture();
  std::vector<uint8_t> rgb(static_cast<size_t>(FRAME_PIXELS) * 3);
  for (auto _ : state) {
    platform::widenPixels(picture->pixelRow(0), FRAME_PIXELS, picture->greenMask(), rgb.data());
    benchmark::DoNotOptimize(rgb.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WidenPicture);

}  // namespace

BENCHMARK_MAIN();
