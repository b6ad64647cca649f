/*
 * Stands in for a real display by doing everything in memory. Each setup step goes through the
 * backend's enter, which logs and counts the call and returns true when that step was told to
 * fail. A display has to be made exclusive and then given a mode before it hands out a primary
 * surface, and flipping that surface copies its back buffer into a frame for the backend. Displays
 * and primaries update the backend's counters through a plain reference, even in their
 * destructors, so the backend must outlive them.
 */
#include "backends/headless/memory_display.h"

#include <string>

namespace platform::memory {

class MemoryPrimarySurface : public PrimarySurface {
 public:
  MemoryPrimarySurface(MemoryDisplayBackend& backend, int width, int height, uint32_t greenMask)
      : backend_(backend), backBuffer_(std::make_unique<Surface>(width, height, greenMask)) {
    ++backend_.livePrimaries_;
  }
  ~MemoryPrimarySurface() override { --backend_.livePrimaries_; }

  Surface* attachedBackBuffer() override {
    if (backend_.enter(DisplayStep::BackBuffer, "back buffer")) return nullptr;
    return backBuffer_.get();
  }

  int flip() override {
    // A forced failure is still logged, but nothing is presented and presentCount_ stays as it
    // was.
    if (backend_.enter(DisplayStep::Flip, "flip")) return 0;
    backend_.present(*backBuffer_);
    return 1;
  }

 private:
  MemoryDisplayBackend& backend_;
  std::unique_ptr<Surface> backBuffer_;
};

MemoryDisplayBackend::~MemoryDisplayBackend() = default;

std::unique_ptr<Display> MemoryDisplayBackend::createDisplay() {
  if (enter(DisplayStep::Create, "create")) return nullptr;
  return std::make_unique<MemoryDisplay>(*this, greenMask_);
}

void MemoryDisplayBackend::present(const Surface& backBuffer) {
  ++presentCount_;
  PresentedFrame frame;
  frame.width = backBuffer.width();
  frame.height = backBuffer.height();
  frame.greenMask = backBuffer.greenMask();
  // Widening to size_t first keeps the product out of int arithmetic. Rows are packed without
  // padding: at width 320, pixel (2, 1) lands at index 322.
  frame.pixels.resize(static_cast<size_t>(frame.width) * frame.height);
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) frame.pixels[static_cast<size_t>(y) * frame.width + x] = backBuffer.pixel(x, y);
  // Runs before the frame is moved into the deque, so the callback gets the picture even when no
  // frames are kept. The reference is to a local: copy what must last.
  if (onPresent) onPresent(frame);
  if (keptFrames_ == 0) return;
  frames_.push_back(std::move(frame));
  while (frames_.size() > keptFrames_) frames_.pop_front();
}

MemoryDisplay::MemoryDisplay(MemoryDisplayBackend& backend, uint32_t greenMask)
    : backend_(backend), greenMask_(greenMask) {
  ++backend_.liveDisplays_;
  ++backend_.displaysCreated_;
  backend_.display_ = this;
}

MemoryDisplay::~MemoryDisplay() {
  --backend_.liveDisplays_;
  // An older display going away must not clear the pointer to a newer one.
  if (backend_.display_ == this) backend_.display_ = nullptr;
}

int MemoryDisplay::refreshRate() const {
  const auto& list = backend_.screenList;
  // The chosen screen counts only if it is in the list. With two screens, chosenScreen 5 and
  // windowScreenIndex 1, the rate comes from entry 1.
  int index = chosenScreen >= 0 && chosenScreen < static_cast<int>(list.size()) ? chosenScreen : backend_.windowScreenIndex;
  if (index < 0 || index >= static_cast<int>(list.size())) return 0;
  return list[static_cast<size_t>(index)].refreshHz;
}

Display* MemoryDisplay::queryDisplay2() {
  if (backend_.enter(DisplayStep::QueryDisplay2, "query display2")) return nullptr;
  return this;
}

int MemoryDisplay::setCooperativeLevel(WindowHandle window, CooperativeLevel level) {
  backend_.lastWindow_ = window;
  if (level == CooperativeLevel::Normal) {
    if (backend_.enter(DisplayStep::CooperativeNormal, "cooperative normal")) return 0;
    exclusive_ = false;
    return 1;
  }
  if (backend_.enter(DisplayStep::CooperativeExclusive, "cooperative exclusive")) return 0;
  if (!window) return 0;
  exclusive_ = true;
  return 1;
}

int MemoryDisplay::setDisplayMode(int width, int height, int bitsPerPixel) {
  std::string call = "mode " + std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(bitsPerPixel);
  // Widths other than 320 count as the 640 step: 800x600 is logged there, then refused as unknown.
  DisplayStep step = width == 320 ? DisplayStep::DisplayMode320 : DisplayStep::DisplayMode640;
  bool known = bitsPerPixel == 16 && ((width == 320 && height == 240) || (width == 640 && height == 480));
  // enter comes first so that refused modes are logged too.
  if (backend_.enter(step, call) || !known || !exclusive_) return 0;
  modeWidth_ = width;
  modeHeight_ = height;
  return 1;
}

std::unique_ptr<PrimarySurface> MemoryDisplay::createPrimarySurface(int backBufferCount, SurfaceMemory memory) {
  bool video = memory == SurfaceMemory::Video;
  if (backend_.enter(video ? DisplayStep::PrimaryVideo : DisplayStep::PrimarySystem,
                     video ? "primary video" : "primary system"))
    return nullptr;
  // A width of 0 means no mode was ever set.
  if (!exclusive_ || modeWidth_ == 0 || backBufferCount != 1) return nullptr;
  return std::make_unique<MemoryPrimarySurface>(backend_, modeWidth_, modeHeight_, greenMask_);
}

std::unique_ptr<Surface> MemoryDisplay::createSurface(int width, int height) {
  bool fail = backend_.enter(DisplayStep::CreateSurface, "surface " + std::to_string(width) + "x" + std::to_string(height));
  // After failSurfaceAfter(2), the first call takes the countdown to 1 and succeeds, the second
  // takes it to 0 and fails, and later calls skip it.
  if (backend_.surfaceFailCountdown_ > 0 && --backend_.surfaceFailCountdown_ == 0) fail = true;
  if (fail || width <= 0 || height <= 0) return nullptr;
  return std::make_unique<Surface>(width, height, greenMask_);
}

}  // namespace platform::memory
