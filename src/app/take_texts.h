#pragma once
#include <string_view>

// The words the editor shows about takes, in one place.
namespace take_texts {

constexpr std::string_view NO_TAKES_CAPTION = "Takes";
constexpr std::string_view NO_TAKES =
    "No takes yet.\nEvery performance is kept as a take once it has received a key.";
constexpr std::string_view CHOOSE_TITLE = "Takes";
constexpr std::string_view CHOOSE_PROMPT = "The take the AUTOPILOT plays and renders:";
constexpr std::string_view NOT_SAVED = "not saved";
constexpr std::string_view TAKE_UNREADABLE_CAPTION = "Take";
constexpr std::string_view TAKE_UNREADABLE = "The take cannot be played or rendered:\n";
constexpr std::string_view LOADING_TITLE = "Take";
constexpr std::string_view LOADING = "Reading the take...";
constexpr std::string_view FPS_TITLE = "Render take";
constexpr std::string_view FPS_PROMPT = "Frames per second:";
constexpr std::string_view SAVE_TITLE = "Render take to video";
constexpr std::string_view FILTER_LOSSLESS = "Lossless video (*.mkv)";
constexpr std::string_view FILTER_SHARING = "Video for sharing (*.mp4)";
constexpr std::string_view RENDER_TITLE = "Render take";
constexpr std::string_view RENDERING = "Rendering the take...";
constexpr std::string_view RENDER_FAILED_CAPTION = "Render take";
constexpr std::string_view RENDER_FAILED = "The video could not be made; no file was changed.\n";
constexpr std::string_view MISSING_CLIPS_CAPTION = "Render take";
constexpr std::string_view MISSING_CLIPS = "The video is made. These clips could not be opened and show nothing:\n";

}  // namespace take_texts
