/*
 * Loads and saves the MIDI map as text, leaving the syntax to parseMidiMap() and formatMidiMap().
 * Loading starts from the default map and replaces it only once every check has passed, so each
 * early return still carries the defaults. Saving creates, writes and commits an AtomicOutputFile,
 * stopping at the first step that fails.
 */
#include "files/midi_map_file.h"

#include <filesystem>
#include <system_error>

#include "files/atomic_output_file.h"
#include "files/file.h"
#include "platform/printable_text.h"
#include "platform/settings.h"

namespace {
// Far beyond any real map; a bigger file is not a map.
constexpr size_t MAX_MAP_BYTES = 1 << 20;
}  // namespace

std::string midiMapPath() { return platform::configFolder() + "/midi.map"; }

MidiMapLoad loadMidiMap(const std::string& path) {
  MidiMapLoad load;
  load.map = MidiMap::defaults();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return load;
  std::string reason;
  File file = File::openRead(path, reason);
  if (!file.isOpen()) {
    load.error = printablePath(path) + ": " + reason;
    return load;
  }
  // One byte more than a map may have tells a larger file.
  std::string text(MAX_MAP_BYTES + 1, '\0');
  // Cuts the text to the bytes really read: 1048576 are still accepted, 1048577 are too many.
  text.resize(file.read(text.data(), text.size()));
  if (text.size() > MAX_MAP_BYTES) {
    load.error = printablePath(path) + ": not a MIDI map (larger than 1 MiB)";
    return load;
  }
  MidiMapParse parsed = parseMidiMap(text);
  if (!parsed.ok) {
    load.error = printablePath(path) + ": " + parsed.error;
    return load;
  }
  load.map = std::move(parsed.map);
  load.fromFile = true;
  return load;
}

bool writeMidiMap(const std::string& path, const MidiMap& map, std::string& error) {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A failure here is not reported by itself; create() then fails for want of the folder.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  AtomicOutputFile out;
  const std::string text = formatMidiMap(map);
  return out.create(path, error) && out.writeAll(text.data(), text.size(), error) && out.commit(error);
}
