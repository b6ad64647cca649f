#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/surface.h"

namespace platform::memory {

// The steps of setting up and using the display, each of which a test can
// make fail.
enum class DisplayStep {
  Create,
  QueryDisplay2,
  CooperativeNormal,
  CooperativeExclusive,
  DisplayMode320,  // 320x240x16
  DisplayMode640,  // 640x480x16
  PrimaryVideo,    // flip chain in video memory
  PrimarySystem,   // flip chain in system memory
  BackBuffer,
  CreateSurface,   // every off-screen surface (see also failSurfaceAfter)
  Flip,
  COUNT
};

// One picture the flip chain showed: the back buffer's pixels at the flip.
struct PresentedFrame {
  int width = 0;
  int height = 0;
  uint32_t greenMask = 0;
  std::vector<uint16_t> pixels;  // row by row, width per row
  uint16_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

class MemoryDisplay;

// The in-memory display backend: displays that keep what they present, for
// tests and for rendering without a screen.
class MemoryDisplayBackend : public DisplayBackend {
 public:
  MemoryDisplayBackend() = default;
  ~MemoryDisplayBackend() override;

  std::unique_ptr<Display> createDisplay() override;

  // Makes a step fail until told otherwise.
  void failStep(DisplayStep step, bool fail = true) { failing_[static_cast<int>(step)] = fail; }
  bool failing(DisplayStep step) const { return failing_[static_cast<int>(step)]; }
  // The n-th next off-screen surface (n = 1: the very next) cannot be made, once.
  void failSurfaceAfter(int n) { surfaceFailCountdown_ = n; }

  // The pixel format of the displays made from now on.
  void setGreenMask(uint32_t mask) { greenMask_ = mask; }
  uint32_t greenMask() const { return greenMask_; }

  // Presented pictures: how many in all, the newest kept ones (oldest first)
  // and a callback run at every flip.
  int presentCount() const { return presentCount_; }
  const std::deque<PresentedFrame>& frames() const { return frames_; }
  const PresentedFrame* lastFrame() const { return frames_.empty() ? nullptr : &frames_.back(); }
  void setKeptFrames(size_t count) { keptFrames_ = count; }
  std::function<void(const PresentedFrame&)> onPresent;

  // Every call made, in order ("create", "cooperative normal", "mode 320x240x16", ...).
  const std::vector<std::string>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }
  int calls(DisplayStep step) const { return stepCalls_[static_cast<int>(step)]; }

  // Objects alive right now; every one made is given back when its owner goes.
  int liveDisplays() const { return liveDisplays_; }
  int livePrimaries() const { return livePrimaries_; }
  int displaysCreated() const { return displaysCreated_; }
  WindowHandle lastWindow() const { return lastWindow_; }
  // The current display (the newest alive), or nullptr.
  MemoryDisplay* display() const { return display_; }

  // The connected screens, the one full-screen windows are made on, and the
  // refresh behaviour of the displays made from now on.
  std::vector<ScreenInfo> screenList;
  int windowScreenIndex = -1;
  bool flipWaits = false;
  std::vector<ScreenInfo> screens() override { return screenList; }

 private:
  friend class MemoryDisplay;
  friend class MemoryPrimarySurface;

  bool enter(DisplayStep step, const std::string& call) {
    calls_.push_back(call);
    ++stepCalls_[static_cast<int>(step)];
    return failing(step);
  }
  void present(const Surface& backBuffer);

  std::array<bool, static_cast<int>(DisplayStep::COUNT)> failing_{};
  std::array<int, static_cast<int>(DisplayStep::COUNT)> stepCalls_{};
  int surfaceFailCountdown_ = 0;
  uint32_t greenMask_ = GREEN_MASK_565;
  int presentCount_ = 0;
  size_t keptFrames_ = 64;
  std::deque<PresentedFrame> frames_;
  std::vector<std::string> calls_;
  int liveDisplays_ = 0;
  int livePrimaries_ = 0;
  int displaysCreated_ = 0;
  WindowHandle lastWindow_ = nullptr;
  MemoryDisplay* display_ = nullptr;
};

class MemoryDisplay : public Display {
 public:
  MemoryDisplay(MemoryDisplayBackend& backend, uint32_t greenMask);
  ~MemoryDisplay() override;
  MemoryDisplay(const MemoryDisplay&) = delete;
  MemoryDisplay& operator=(const MemoryDisplay&) = delete;

  Display* queryDisplay2() override;
  int setCooperativeLevel(WindowHandle window, CooperativeLevel level) override;
  int setDisplayMode(int width, int height, int bitsPerPixel) override;
  std::unique_ptr<PrimarySurface> createPrimarySurface(int backBufferCount, SurfaceMemory memory) override;
  std::unique_ptr<Surface> createSurface(int width, int height) override;
  uint32_t greenMask() const override { return greenMask_; }
  int windowScreen(WindowHandle) const override { return backend_.windowScreenIndex; }
  void chooseScreen(int index) override { chosenScreen = index; }
  void setPictureFill(PictureFill value) override { fill = value; }
  int refreshRate() const override;
  bool flipWaitsForRefresh() const override { return backend_.flipWaits; }

  int chosenScreen = -1;
  PictureFill fill = PictureFill::WholePixels;

  bool exclusive() const { return exclusive_; }
  int modeWidth() const { return modeWidth_; }

 private:
  MemoryDisplayBackend& backend_;
  uint32_t greenMask_;
  bool exclusive_ = false;
  int modeWidth_ = 0;
  int modeHeight_ = 0;
};

}  // namespace platform::memory
