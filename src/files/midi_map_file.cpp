#include "files/midi_map_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "files/atomic_output_file.h"
#include "platform/printable_text.h"
#include "platform/settings.h"

namespace {
// Far beyond any real map; a bigger file is not a map.
constexpr std::uintmax_t MAX_MAP_BYTES = 1 << 20;
}  // namespace

std::string midiMapPath() { return platform::configFolder() + "/midi.map"; }

MidiMapLoad loadMidiMap(const std::string& path) {
  MidiMapLoad load;
  load.map = MidiMap::defaults();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return load;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > MAX_MAP_BYTES) {
    load.error = printablePath(path) + ": not a MIDI map (cannot be read, or larger than 1 MiB)";
    return load;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    load.error = printablePath(path) + ": cannot be read";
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
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  AtomicOutputFile out;
  const std::string text = formatMidiMap(map);
  return out.create(path, error) && out.writeAll(text.data(), text.size(), error) && out.commit(error);
}
