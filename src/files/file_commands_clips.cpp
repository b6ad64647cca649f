#include <algorithm>

#include "clips/clip_acceptance.h"
#include "files/clip_targets.h"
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

// What the examination of one path decided.
enum class Route { PLACE, PLACE_AND_OFFER_COPY, PREPARE, REFUSE };

}  // namespace

bool FileCommands::addClips(const std::vector<std::string>& paths, std::optional<int> onKey) {
  const bool canPrepare = platform::services().clipPreparer != nullptr;
  std::vector<Route> routes;
  std::vector<ClipRefusal> refusals;
  std::vector<std::string> toPrepare;
  std::vector<std::string> toSpeedUp;
  for (const std::string& path : paths) {
    if (!keymap()) return false;
    // A still picture always becomes a clip of its own, whatever the player
    // would make of the file.
    if (canPrepare && isPictureFileName(path) && platform::fileKindOf(path) == platform::FileKind::REGULAR) {
      routes.push_back(Route::PREPARE);
      toPrepare.push_back(path);
      continue;
    }
    const ClipAcceptance acceptance = testClipAcceptance(path);
    if (acceptance.accepted()) {
      // An inter-frame clip plays as it is; its copy would open and seek faster.
      const bool offer = acceptance.interFrame && canPrepare;
      routes.push_back(offer ? Route::PLACE_AND_OFFER_COPY : Route::PLACE);
      if (offer) toSpeedUp.push_back(path);
    } else if (acceptance.verdict != ClipVerdict::NOT_REGULAR_FILE && canPrepare &&
               mayPrepare(path, acceptance.verdict)) {
      routes.push_back(Route::PREPARE);
      toPrepare.push_back(path);
    } else {
      routes.push_back(Route::REFUSE);
      refusals.push_back({path, clipRefusalReason(path, acceptance)});
    }
  }
  showClipRefusals(host_.window(), refusals);
  std::optional<platform::PrepareSettings> settings;
  if (!toPrepare.empty() || !toSpeedUp.empty()) settings = askToPrepare(toPrepare, toSpeedUp);

  Keymap* map = keymap();
  if (!map) return false;
  std::optional<ClipKey> start;
  if (onKey && *onKey >= 0 && *onKey < KEYS_PER_BANK) start = ClipKey{map->currentBank, Keymap::keyCodeForIndex(*onKey)};
  ClipTargets targets(*map, start);
  // The videos first, then the clips already on keys.
  std::vector<PrepareJob> videoJobs;
  std::vector<PrepareJob> copyJobs;
  bool changed = false;
  for (size_t i = 0; i < paths.size(); ++i) {
    const std::string& path = paths[i];
    if (routes[i] == Route::REFUSE || (routes[i] == Route::PREPARE && !settings)) continue;
    // With all 480 keys taken a clip is not placed, and nobody is told.
    const std::optional<ClipKey> key = targets.next();
    if (routes[i] == Route::PREPARE) {
      std::optional<PlacedClip> kept;
      if (key) {
        const KeySlot* slot = map->slots[key->bank][key->code].get();
        kept = PlacedClip{slot ? slot->clipPath : std::string(), key->bank, key->code};
      }
      videoJobs.push_back({path, kept});
      continue;
    }
    if (!key) continue;
    // Set first, so the repaint of the key shows the edited title.
    map->dirty = true;
    changed = true;
    const PlacedClip placed = putClipOnKey(*map, *key, path);
    if (routes[i] == Route::PLACE_AND_OFFER_COPY && settings) copyJobs.push_back({path, placed});
  }
  videoJobs.insert(videoJobs.end(), copyJobs.begin(), copyJobs.end());
  if (!videoJobs.empty()) prepareClips(videoJobs, *settings);
  return changed;
}

int FileCommands::openClips() {
  Keymap* map = keymap();
  if (!map) return 0;
  platform::FileSelection selection;
  setupOpenClipsDialog();
  if (!runOpenDialog(selection)) return 0;
  if (!selection.fileTitle.empty()) {
    addClips({selection.path}, std::nullopt);
  } else {
    std::vector<std::string> paths;
    for (const std::string& name : selection.names) paths.push_back(joinPath(selection.path, name));
    addClips(paths, std::nullopt);
  }
  return 1;
}

int FileCommands::dropFiles(const std::vector<std::string>& dropped, std::optional<int> onKey) {
  Keymap* map = keymap();
  if (!map) return 0;
  if (!dropped.empty() && extensionPart(dropped[0]) == ".kmp") {
    // Added to what is there, without a prompt; dirty stays as it was.
    if (!readKeymapFile(dropped[0])) return 0;
    setCurrentFileName(dropped[0]);
    map->rebuildThumbnails();
    return 1;
  }
  // A folder stands for the videos and pictures directly in it.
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
  addClips(paths, onKey);
  return 1;
}

int FileCommands::validateClip(const std::string& path) { return testClipAcceptance(path).accepted() ? 1 : 0; }
