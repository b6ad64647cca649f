/*
 * Times the painting of a full panel with a drag in progress, onto a Qt image and onto a memory
 * canvas of the same size. Each benchmark fills its own panel before the timing loop and then
 * paints that unchanged state again and again. The two Qt runs share one function and differ only
 * in the clip rectangle. The program sets up Qt itself before it hands over to the benchmark
 * library.
 */
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <memory>

#include "backends/qt/qt_drawing.h"
#include "clips/thumbnail.h"
#include "panel/panel.h"
#include "perform/keymap.h"
#include "support/memory_canvas.h"
#include "support/test_editor_host.h"

namespace {

// A panel on a keymap whose shown bank is full: the heaviest paint there is.
// No window: nothing but the paint runs.
struct FullBank {
  FullBank();
  // The host comes before the panel because the panel is constructed from it and must be destroyed
  // first.
  TestEditorHost host;
  Panel panel{host};
};

FullBank::FullBank() {
  host.map = std::make_unique<Keymap>();
  panel.loadSkin();
  for (int index = 0; index < KEYS_PER_BANK; ++index) {
    auto slot = std::make_unique<KeySlot>();
    slot->setClip("clip.avi");
    slot->thumbnail = std::make_unique<Thumbnail>();
    // The header goes at the start of the thumbnail's bytes: 24-bit pixels in one plane, with a
    // positive height, which means bottom row first.
    auto* h = reinterpret_cast<platform::BitmapInfoHeader*>(slot->thumbnail->bytes.data());
    *h = {40, THUMB_WIDTH, THUMB_HEIGHT, 1, 24, 0, uint32_t(THUMB_PIXEL_BYTES), 0, 0, 0, 0};
    host.map->slots[0][Keymap::keyCodeForIndex(index)] = std::move(slot);
  }
  // Puts the panel in the middle of a drag at the corner of the rectangle that the clipped run
  // repaints.
  panel.dragging = true;
  panel.mouseX = 200;
  panel.mouseY = 120;
}

// Full paint, clipped to a whole window repaint or to one drag rectangle.
void qtPaint(benchmark::State& state, bool dragRectOnly) {
  FullBank bank;
  QImage image(640, 260, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    if (dragRectOnly) painter.setClipRect(200, 120, 32, 24);
    platform::qt::QtPaintTarget target(painter);
    bank.panel.paint(target);
    benchmark::DoNotOptimize(image.constBits());
  }
}

void BM_QtPaintWholePanel(benchmark::State& state) { qtPaint(state, false); }
void BM_QtPaintClippedToDragRect(benchmark::State& state) { qtPaint(state, true); }

void BM_MemoryCanvasPaintWholePanel(benchmark::State& state) {
  FullBank bank;
  platform::memory::MemoryCanvas canvas(640, 260);
  for (auto _ : state) {
    bank.panel.paint(canvas);
    benchmark::DoNotOptimize(canvas.pixel(0, 0));
  }
}

BENCHMARK(BM_QtPaintWholePanel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtPaintClippedToDragRect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemoryCanvasPaintWholePanel)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The platform is read when the application object is built, so the default must be set before
  // that. A value already in the environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
