#pragma once
#include <string>

#include "platform/clip_preparer.h"

// Prepared copies of videos: where they go, what they are called, and one
// preparation from a source to its copy, through the preparer in force.

// $XDG_DATA_HOME/velvamix/clips, or ~/.local/share/velvamix/clips when that
// is unset or not absolute.
std::string defaultPreparedClipsFolder();

// folder/BASE-HASH.avi: BASE the source's name without its extension, HASH
// eight hex digits of the source's absolute path, size and modification time
// and of the settings, so a changed source or other settings make another
// copy. Empty when the source cannot be looked at.
std::string preparedClipPath(const std::string& folder, const std::string& source,
                             const platform::PrepareSettings& settings);

struct ClipPreparation {
  platform::PrepareStatus status = platform::PrepareStatus::NOT_A_VIDEO;
  bool reused = false;   // the copy was there already; nothing was encoded
  std::string clipPath;  // the copy, when PREPARED
  std::string reason;    // why not, for the user (English)
};

// Makes (or finds) the copy of source in folder, which is made when missing.
// The copy is written beside its final name and put in place only when
// complete: any failure or a cancel leaves no file behind. Runs on any thread.
ClipPreparation prepareClipCopy(const std::string& source, const std::string& folder,
                                const platform::PrepareSettings& settings, const platform::PrepareProgress& progress);
