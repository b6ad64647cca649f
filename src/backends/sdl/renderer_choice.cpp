#include "backends/sdl/renderer_choice.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace platform::sdl {
namespace {

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// SDL compares driver names without regard to case.
bool sameDriver(std::string_view a, std::string_view b) { return lowerCase(a) == lowerCase(b); }

}  // namespace

bool isSoftwareRasteriser(std::string_view glRenderer) {
  // Whole names: a GPU driver's string may name LLVM too ("AMD Radeon ...
  // (radeonsi, LLVM 15.0.6, ...)"), and GL layered on Vulkan names the
  // Vulkan driver inside its own ("zink (llvmpipe ...)").
  static constexpr std::array<std::string_view, 4> SOFTWARE = {"llvmpipe", "softpipe", "swrast",
                                                                "software rasterizer"};
  const std::string lower = lowerCase(glRenderer);
  return std::any_of(SOFTWARE.begin(), SOFTWARE.end(),
                     [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

bool showsFramebufferItself(std::string_view videoDriver) {
  static constexpr std::array<std::string_view, 3> OWN_FRAMEBUFFER = {"x11", "dummy", "offscreen"};
  return std::any_of(OWN_FRAMEBUFFER.begin(), OWN_FRAMEBUFFER.end(),
                     [&](std::string_view name) { return sameDriver(videoDriver, name); });
}

RendererPath chooseRendererPath(const RendererFacts& facts) {
  if (facts.softwareAsked || sameDriver(facts.requestedDriver, "software")) return RendererPath::Software;
  if (!facts.requestedDriver.empty()) return RendererPath::Accelerated;
  // Elsewhere SDL's software renderer goes through the same GL, only later.
  if (!showsFramebufferItself(facts.videoDriver)) return RendererPath::Accelerated;
  if (sameDriver(facts.driverName, "software") || isSoftwareRasteriser(facts.glRenderer))
    return RendererPath::Software;
  return RendererPath::Accelerated;
}

std::string rendererLine(const RendererFacts& facts, RendererPath path) {
  std::string line = "velvamix: performance on the ";
  if (path == RendererPath::Software) {
    line += "software renderer";
    if (isSoftwareRasteriser(facts.glRenderer) && facts.requestedDriver.empty() && !facts.softwareAsked)
      line += " (GL is " + facts.glRenderer + ", a software rasteriser)";
    return line;
  }
  line += (facts.driverName.empty() ? std::string("accelerated") : facts.driverName) + " renderer";
  if (!facts.glRenderer.empty()) line += " (GL is " + facts.glRenderer + ")";
  return line;
}

}  // namespace platform::sdl
