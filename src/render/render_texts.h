#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// What the renderer tells the user, in one place.
namespace render_texts {

// A fixed text as a message to hand on.
inline std::string asString(std::string_view text) { return std::string(text); }

// Renders.
constexpr std::string_view NO_HEADLESS_STAGE = "no headless display to render on";
constexpr std::string_view NO_DISPLAY = "the display could not be set up";
constexpr std::string_view CLOCK_OVERFLOW = "the program clock would pass 2147483647 ms";
constexpr std::string_view TAKE_TOO_LONG = "the take lasts more than 24 hours; give --frames N to render a part of it";
inline std::string renderLength(std::string_view duration, int fps) {
  return "render: " + asString(duration) + " at " + std::to_string(fps) + " fps";
}
inline std::string notPresented(int64_t ms) { return "the frame at " + std::to_string(ms) + " ms was not presented"; }

}  // namespace render_texts
