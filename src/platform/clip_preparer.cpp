/*
 * Turns clip fits into words and back; parsing compares with clipFitName's own words, so both
 * directions agree.
 */
#include "platform/clip_preparer.h"

#include "platform/services.h"

namespace platform {

const char* clipFitName(ClipFit fit) {
  switch (fit) {
    case ClipFit::FILL: return "fill";
    case ClipFit::FIT: return "fit";
    case ClipFit::STRETCH: return "stretch";
  }
  return "fill";
}

bool parseClipFit(const std::string& text, ClipFit& fit) {
  for (ClipFit candidate : {ClipFit::FILL, ClipFit::FIT, ClipFit::STRETCH}) {
    if (text == clipFitName(candidate)) {
      fit = candidate;
      return true;
    }
  }
  // fit keeps its earlier value here.
  return false;
}

}  // namespace platform
