/*
 * Implements the keymap show and keymap make subcommands. Show walks an existing keymap file,
 * prints one line per entry and then reports damage the walk ran into. Make collects its arguments
 * first, then fills the Keymap of a ToolEnvironment with the explicitly placed clips, lets the
 * remaining ones find free keys, and saves the result as a new file. Wrong usage leaves as a
 * UsageError; other failures become a message on err and exit status 1.
 */
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <set>
#include <utility>

#include "clip_rejection_text.h"
#include "clips/clip_acceptance.h"
#include "files/file.h"
#include "perform/dik_names.h"
#include "files/keymap_file.h"
#include "files/keymap_source.h"
#include "files/keymap_format.h"
#include "perform/keymap.h"
#include "platform/printable_text.h"
#include "tool_commands.h"
#include "tool_environment.h"
#include "prepare_options.h"
#include "usage.h"

namespace {

// Accepts the text only when from_chars consumed all of it and the value lies in 0..limit: with
// limit 11, "7" gives 7, while "", "7x", "-1" and "12" give nothing.
std::optional<int> parseSmallNumber(std::string_view text, int limit) {
  int value = 0;
  auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || status != std::errc() || end != text.data() + text.size() || value < 0 || value > limit)
    return std::nullopt;
  return value;
}

struct KeyPlace {
  int bank;
  int index;
};

// "BANK:KEY": KEY is written as in render scripts and takes (a single digit
// is the key of that name, "1" the first key), "#N" is a panel key index.
// The old form with a bare index is refused rather than guessed at, since
// "0:1" meant the key 2 then.
KeyPlace parsePlace(const std::string& text) {
  size_t colon = text.find(':');
  if (colon == std::string::npos) throw UsageError("keymap make", "--at wants BANK:KEY, got " + quotedToken(text));
  std::optional<int> bank = parseSmallNumber(std::string_view(text).substr(0, colon), BANK_COUNT - 1);
  if (!bank) throw UsageError("keymap make", "bank in " + quotedToken(text) + " is not 0..11");
  std::string_view key = std::string_view(text).substr(colon + 1);
  // "2:#10" takes this branch and gives bank 2, index 10, without going through the key names.
  if (key.starts_with('#')) {
    std::optional<int> index = parseSmallNumber(key.substr(1), KEYS_PER_BANK - 1);
    if (!index) throw UsageError("keymap make", "key index in " + quotedToken(text) + " is not #0..#39");
    return {*bank, *index};
  }
  // Two or more digits are refused with a hint, so "0:12" is answered with "0:#12"; a single digit
  // goes on to parseKey as a key name.
  if (key.size() > 1 && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
    throw UsageError("keymap make", "key in " + quotedToken(text) + " is a bare number: write " +
                                        std::to_string(*bank) + ":#" + std::string(key) +
                                        " for the key index, or a key name such as " + std::to_string(*bank) + ":Q");
  std::optional<uint8_t> code = parseKey(key);
  // An unknown name becomes -1, so that the test below covers it together with a known key that
  // has no place among the clip keys.
  const int index = code ? Keymap::indexForKeyCode(*code) : -1;
  if (index < 0)
    throw UsageError("keymap make", "key in " + quotedToken(text) + " is not one of the 40 clip keys (1..0, Q..P, "
                                        "A..SEMICOLON, Z..SLASH) nor an index #0..#39");
  return {*bank, index};
}

// Paths go into the file as the editor's file dialog gives them: absolute.
std::string storedPath(const std::string& path) {
  if (path.empty()) throw UsageError("keymap make", "empty clip path");
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  // Normalising works on the text alone: /a/b/../c becomes /a/c without following links. If
  // absolute() fails, the path is kept as given.
  std::string stored = error ? path : absolute.lexically_normal().string();
  // The + 1 counts the terminating NUL, so the longest path accepted is one byte shorter than
  // KMP_MAX_PATH_BYTES.
  if (stored.size() + 1 > KMP_MAX_PATH_BYTES) throw UsageError("keymap make", "clip path too long: " + printablePath(path));
  return stored;
}

std::string where(const KeymapDamage& damage) {
  std::string text = "bank " + std::to_string(damage.bank);
  // A negative entry means that the damage concerns the bank's record as a whole, so only the bank
  // is named.
  if (damage.entry >= 0) text += ", entry " + std::to_string(damage.entry);
  return text;
}

std::string describeDamage(const KeymapDamage& damage) {
  switch (damage.kind) {
    case KeymapDamageKind::FILE_ENDS:
      return (damage.entry < 0 ? "the file ends before the record of " : "the file ends inside ") + where(damage);
    case KeymapDamageKind::PATH_LENGTH:
      return "path length " + std::to_string(damage.pathLength) + " in " + where(damage);
    case KeymapDamageKind::PATH_WITHOUT_NUL:
      return "the path of " + where(damage) + " has no terminating NUL";
    case KeymapDamageKind::NONE:
      break;
  }
  return "a record cannot be read";
}

int runShow(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    if (!optionsEnded && (arg == "--help" || arg == "-h")) {
      out << usageText("keymap show");
      return 0;
    }
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      throw UsageError("keymap show", "unknown option " + arg);
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) throw UsageError("keymap show", "no keymap file given");
  if (files.size() > 1) throw UsageError("keymap show", "unexpected argument " + printablePath(files[1]));
  std::string reason;
  File file = File::openRead(files[0], reason);
  if (!file.isOpen()) {
    err << "velvamix-tool keymap show: " << printablePath(files[0]) << ": " << reason << '\n';
    return 1;
  }
  KeymapSource source(file);
  // Entries are printed while the walk runs, so those read before a damaged record are already on
  // out when the error follows.
  const int isKeymap = walkKeymapFile(source, [&out](int bank, int index, const std::string& path) {
    out << bank << ' ' << index << ' ' << printablePath(path) << '\n';
  });
  // Flushed before anything goes to err, so that the listing comes first when both streams end up
  // in the same place.
  out.flush();
  if (!isKeymap) {
    err << "velvamix-tool keymap show: " << printablePath(files[0]) << ": not a keymap file (it does not start with "
        << std::string(KMP_MAGIC, KMP_MAGIC_SIZE) << ")\n";
    return 1;
  }
  if (source.failed()) {
    err << "velvamix-tool keymap show: " << printablePath(files[0]) << ": damaged: " << describeDamage(source.damage())
        << "; the editor loads only the entries before it\n";
    return 1;
  }
  return 0;
}

int runMake(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string output;
  std::vector<std::pair<KeyPlace, std::string>> placed;
  std::vector<std::string> clips;
  bool prepare = false;
  std::string fit;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!optionsEnded && (arg == "--help" || arg == "-h")) {
      out << usageText("keymap make");
      return 0;
    }
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && (arg == "--at" || arg.rfind("--at=", 0) == 0)) {
      std::string place;
      if (arg == "--at") {
        if (i + 1 >= args.size()) throw UsageError("keymap make", "--at needs BANK:KEY and a clip path");
        place = args[++i];
      } else {
        place = arg.substr(5);
      }
      if (i + 1 >= args.size()) throw UsageError("keymap make", "--at " + place + " needs a clip path");
      // The clip path is always an argument of its own, after both "--at 0:Q" and "--at=0:Q", and
      // is taken as it stands even if it starts with "-".
      placed.emplace_back(parsePlace(place), args[++i]);
      continue;
    }
    if (!optionsEnded && arg == "--prepare") {
      prepare = true;
      continue;
    }
    if (!optionsEnded && (arg == "--fit" || arg.rfind("--fit=", 0) == 0)) {
      if (arg == "--fit") {
        if (i + 1 >= args.size()) throw UsageError("keymap make", "--fit needs fill, fit or stretch");
        fit = args[++i];
      } else {
        fit = arg.substr(6);
      }
      continue;
    }
    if (!optionsEnded && arg.size() > 1 && arg[0] == '-') throw UsageError("keymap make", "unknown option " + arg);
    // The first plain argument names the output file; those after it are clips to be placed
    // automatically.
    if (output.empty())
      output = arg;
    else
      clips.push_back(arg);
  }
  if (output.empty()) throw UsageError("keymap make", "no output file given");
  if (!fit.empty() && !prepare) throw UsageError("keymap make", "--fit needs --prepare");
  PrepareOptions prepareOptions = parsePrepareOptions("keymap make", fit, "");
  prepareOptions.folder = defaultPreparedClipsFolder();
  // Places are compared after parsing, so "0:1" and "0:#0" count as the same key and cannot both
  // be given.
  std::set<std::pair<int, int>> taken;
  for (const auto& [place, path] : placed)
    if (!taken.insert({place.bank, place.index}).second)
      throw UsageError("keymap make", "key " + std::to_string(place.bank) + ":#" + std::to_string(place.index) +
                                          " given twice");
  // Checking early spares the work on the clips. A file that appears in the meantime is still
  // caught when saving, as NOT_CREATED.
  if (fileExists(output)) {
    err << "velvamix-tool keymap make: " << printablePath(output) << " exists; a keymap file is never replaced\n";
    return 1;
  }

  ToolEnvironment environment(&toolClipBackend());
  // The keymap comes from environment, which therefore has to stay alive until the file is saved.
  Keymap& keymap = environment.keymap();
  // Explicit places first, so that the clips placed automatically go round them.
  for (const auto& [place, path] : placed) {
    // assignClip is given only a key code, so the bank has to be selected before each call.
    keymap.currentBank = place.bank;
    keymap.assignClip(Keymap::keyCodeForIndex(place.index), storedPath(path));
  }
  // Undoes the bank changes of the loop above, so that what follows starts from the same bank
  // whichever --at came last.
  keymap.currentBank = 0;
  bool allPlaced = true;
  for (const std::string& clip : clips) {
    std::string path = storedPath(clip);
    const ClipAcceptance acceptance = testClipAcceptance(path);
    // Only refused clips are prepared; an accepted one is placed under its own path even with
    // --prepare.
    if (!acceptance.accepted() && prepare) {
      const ClipPreparation copy = prepareWithBar(path, prepareOptions, err);
      if (copy.status != platform::PrepareStatus::PREPARED) {
        err << "failed " << printablePath(clip) << ": " << copy.reason << '\n';
        allPlaced = false;
        continue;
      }
      // From here on the prepared copy stands in for the source, so the keymap refers to the
      // copy's path.
      path = copy.clipPath;
    } else if (!acceptance.accepted()) {
      err << "rejected " << printablePath(clip) << ": " << describeRejection(acceptance) << '\n';
      allPlaced = false;
      continue;
    }
    if (!keymap.autoPlaceClip(path)) {
      err << "no free key for " << printablePath(clip) << '\n';
      allPlaced = false;
    }
  }
  switch (saveNewKeymapFile(keymap, output)) {
    case KeymapWrite::WRITTEN:
      break;
    case KeymapWrite::NOT_CREATED:
      err << "velvamix-tool keymap make: " << printablePath(output) << ": cannot be created (it exists, or the folder is not writable)\n";
      return 1;
    case KeymapWrite::FAILED:
      err << "velvamix-tool keymap make: " << printablePath(output) << ": writing failed (disk full?); no file was left\n";
      return 1;
  }
  // The file has been written even when this gives 1: clips that failed were reported one by one
  // and left out.
  return allPlaced ? 0 : 1;
}

}  // namespace

// The first argument picks the subcommand and rest holds what follows it, so show and make see
// only their own arguments. Help is answered here only directly after keymap; "keymap make --help"
// reaches runMake, which prints its own text.
int runKeymapCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) throw UsageError("keymap", "needs 'show' or 'make'");
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args[0] == "show") return runShow(rest, out, err);
  if (args[0] == "make") return runMake(rest, out, err);
  if (args[0] == "--help" || args[0] == "-h") {
    out << usageText("keymap");
    return 0;
  }
  throw UsageError("keymap", "unknown keymap command \"" + args[0] + "\" (show or make)");
}
