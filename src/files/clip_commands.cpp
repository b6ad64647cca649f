#include <algorithm>

#include "files/file_commands.h"
#include "files/file_messages.h"
#include "files/path_names.h"
#include "perform/editor_host.h"
#include "perform/keymap.h"

void FileCommands::addClip(const std::string& path) {
  Keymap* map = keymap();
  if (!map) return;
  // With all 480 keys taken the clip is not placed, and nobody is told.
  if (validateClip(path)) {
    map->autoPlaceClip(path);
  } else {
    showClipError(host_.window(), path);
  }
}

int FileCommands::openClips() {
  Keymap* map = keymap();
  if (!map) return 0;
  platform::FileSelection selection;
  setupOpenClipsDialog();
  if (!runOpenDialog(selection)) return 0;
  if (!selection.fileTitle.empty()) {
    addClip(selection.path);
  } else {
    for (const std::string& name : selection.names) addClip(joinPath(selection.path, name));
  }
  map->dirty = true;
  return 1;
}

int FileCommands::dropFiles(const std::vector<std::string>& paths) {
  Keymap* map = keymap();
  if (!map) return 0;
  const size_t count = std::min(paths.size(), MAX_DROPPED_FILES);
  for (size_t i = 0; i < count; ++i) {
    const std::string& path = paths[i];
    if (i == 0 && extensionPart(path) == ".kmp") {
      // Added to what is there, without a prompt; dirty stays as it was.
      if (!readKeymapFile(path)) return 0;
      setCurrentFileName(path);
      map->rebuildThumbnails();
      return 1;
    }
    addClip(path);
  }
  map->dirty = true;
  return 1;
}
