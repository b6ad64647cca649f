/*
 * Keeps the recent keymaps in the settings, with no copy in memory: each change reads the list,
 * edits it and stores every place again. As reading drops gaps and repeats, storing also closes up
 * the numbering.
 */
#include "files/recent_keymaps.h"

#include <algorithm>

#include "platform/services.h"
#include "platform/settings.h"

namespace {

std::string settingKey(int index) { return "recent/keymap" + std::to_string(index + 1); }

void store(platform::Settings& settings, const std::vector<std::string>& paths) {
  // Places beyond the list are emptied, or removed paths would come back: with three paths,
  // recent/keymap4 to recent/keymap8 become "".
  for (int i = 0; i < RECENT_KEYMAPS; ++i)
    settings.setValue(settingKey(i), i < static_cast<int>(paths.size()) ? paths[static_cast<size_t>(i)] : "");
}

}  // namespace

// Read afresh each time, so two editors running share what each added; a
// gap or a repeat a hand-edited file left is skipped.
std::vector<std::string> recentKeymaps() {
  std::vector<std::string> paths;
  const platform::Settings* settings = platform::services().settings;
  if (!settings) return paths;
  for (int i = 0; i < RECENT_KEYMAPS; ++i) {
    std::string path = settings->value(settingKey(i));
    if (!path.empty() && std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(std::move(path));
  }
  return paths;
}

void rememberRecentKeymap(const std::string& path) {
  platform::Settings* settings = platform::services().settings;
  if (!settings || path.empty()) return;
  std::vector<std::string> paths = recentKeymaps();
  // Erased before the insert, so a known path moves to the front instead of appearing twice: A, B,
  // C with C remembered becomes C, A, B.
  std::erase(paths, path);
  paths.insert(paths.begin(), path);
  if (paths.size() > static_cast<size_t>(RECENT_KEYMAPS)) paths.resize(RECENT_KEYMAPS);
  store(*settings, paths);
}

void forgetRecentKeymap(const std::string& path) {
  platform::Settings* settings = platform::services().settings;
  if (!settings) return;
  std::vector<std::string> paths = recentKeymaps();
  std::erase(paths, path);
  store(*settings, paths);
}
