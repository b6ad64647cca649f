#include <algorithm>

#include "clips/clip_acceptance.h"
#include "files/file_commands.h"
#include "files/file_messages.h"
#include "files/path_names.h"
#include "files/placed_clip.h"
#include "files/video_files.h"
#include "perform/editor_host.h"
#include "perform/keymap.h"
#include "platform/clip_preparer.h"
#include "platform/file_kind.h"
#include "platform/services.h"

#include <filesystem>
#include <optional>

namespace {

// A video the player opens but that is no clip goes to the preparation. So
// does a video file the player cannot open at all: the clip layer keeps to
// pictures of at most 4096 pixels and to streams whose frame 0 decodes at
// once, while the preparation takes any size FFmpeg decodes and says why it
// fails. An AVI that does not open is a broken clip and keeps the clip error.
bool mayPrepare(const std::string& path, ClipVerdict verdict) {
  if (verdict != ClipVerdict::CANNOT_OPEN && verdict != ClipVerdict::NO_FRAME) return true;
  return isVideoFileName(path) && lowerCaseExtension(path) != "avi" &&
         platform::fileKindOf(path) == platform::FileKind::REGULAR;
}

}  // namespace

void FileCommands::addClips(const std::vector<std::string>& paths) {
  std::vector<std::string> toPrepare;
  std::vector<PlacedClip> toSpeedUp;
  for (const std::string& path : paths) {
    Keymap* map = keymap();
    if (!map) return;
    const ClipAcceptance acceptance = testClipAcceptance(path);
    // With all 480 keys taken the clip is not placed, and nobody is told.
    if (acceptance.accepted()) {
      // An inter-frame clip plays as it is; its copy would open and seek faster.
      std::optional<PlacedClip> placed = placeClip(*map, path);
      if (placed && acceptance.interFrame && platform::services().clipPreparer) toSpeedUp.push_back(std::move(*placed));
    } else if (acceptance.verdict == ClipVerdict::NOT_REGULAR_FILE) {
      showNotRegularFileError(host_.window(), path, acceptance.fileKind);
    } else if (platform::services().clipPreparer && mayPrepare(path, acceptance.verdict)) {
      toPrepare.push_back(path);
    } else {
      showClipError(host_.window(), path);
    }
  }
  if (!toPrepare.empty() || !toSpeedUp.empty()) prepareVideos(toPrepare, toSpeedUp);
}

int FileCommands::openClips() {
  Keymap* map = keymap();
  if (!map) return 0;
  platform::FileSelection selection;
  setupOpenClipsDialog();
  if (!runOpenDialog(selection)) return 0;
  if (!selection.fileTitle.empty()) {
    addClips({selection.path});
  } else {
    std::vector<std::string> paths;
    for (const std::string& name : selection.names) paths.push_back(joinPath(selection.path, name));
    addClips(paths);
  }
  if (Keymap* after = keymap()) after->dirty = true;
  return 1;
}

int FileCommands::dropFiles(const std::vector<std::string>& dropped) {
  Keymap* map = keymap();
  if (!map) return 0;
  if (!dropped.empty() && extensionPart(dropped[0]) == ".kmp") {
    // Added to what is there, without a prompt; dirty stays as it was.
    if (!readKeymapFile(dropped[0])) return 0;
    setCurrentFileName(dropped[0]);
    map->rebuildThumbnails();
    return 1;
  }
  // A folder stands for the videos directly in it.
  std::vector<std::string> paths;
  for (const std::string& path : dropped) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
      for (std::string& video : videoFilesInFolder(path)) paths.push_back(std::move(video));
    } else {
      paths.push_back(path);
    }
    if (paths.size() >= MAX_DROPPED_FILES) break;
  }
  if (paths.size() > MAX_DROPPED_FILES) paths.resize(MAX_DROPPED_FILES);
  addClips(paths);
  if (Keymap* after = keymap()) after->dirty = true;
  return 1;
}

int FileCommands::validateClip(const std::string& path) { return testClipAcceptance(path).accepted() ? 1 : 0; }
