#include "takes/take_archive.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "files/data_folders.h"
#include "files/stale_temporary_files.h"
#include "files/file.h"
#include "platform/byte_order_mark.h"
#include "takes/take_file.h"

namespace {

constexpr std::string_view TAKE_EXTENSION = ".take";
// The summary lines come first; a file is read this far for them.
constexpr size_t SUMMARY_BYTES = 4096;
// Names tried for one take before it counts as not writable.
constexpr int MAX_NUMBER = 1000;

bool isTakeName(const std::string& name) {
  return name.size() > TAKE_EXTENSION.size() && name.compare(name.size() - TAKE_EXTENSION.size(), TAKE_EXTENSION.size(), TAKE_EXTENSION) == 0;
}

// "2025-05-31_21-04-09_set.take" -> "2025-05-31 21:04:09"; "" for another name.
std::string whenOfName(const std::string& name) {
  if (name.size() < 19) return std::string();
  std::string when = name.substr(0, 19);
  for (size_t i : {4u, 7u}) if (when[i] != '-') return std::string();
  if (when[10] != '_' || when[13] != '-' || when[16] != '-') return std::string();
  when[10] = ' ';
  when[13] = ':';
  when[16] = ':';
  return when;
}

// The whole line of head that starts with "\nWORD ", without its line break;
// "" when there is none or it is cut off.
std::string headLine(const std::string& head, std::string_view word) {
  const size_t at = head.find("\n" + std::string(word) + " ");
  if (at == std::string::npos) return std::string();
  const size_t end = head.find('\n', at + 1);
  return end == std::string::npos ? std::string() : head.substr(at + 1, end - at - 1);
}

void summarizeSound(const Take& take, TakeSummary& summary) {
  summary.soundMs = take.sound ? takeSoundLengthMs(*take.sound, take.start.clockMs, take.lengthMs) : -1;
}

// The keymap, length and sound lines at the top of a take file, with the
// start the sound needs; the whole file when they are not there.
bool readSummary(const std::string& path, TakeSummary& summary) {
  File file = File::openRead(path);
  if (!file.isOpen()) return false;
  std::string head(SUMMARY_BYTES, '\0');
  head.resize(file.read(head.data(), head.size()));
  if (!withoutByteOrderMark(head).starts_with(TAKE_MAGIC_LINE)) return false;
  const size_t lengthAt = head.find("\nlength ");
  const std::string soundLine = headLine(head, "sound");
  const std::string startLine = headLine(head, "start");
  if (lengthAt == std::string::npos || (!soundLine.empty() && startLine.empty())) {
    Take take;
    std::string error;
    if (!readTakeFile(path, take, error)) return false;
    summary.keymapName = take.keymapName;
    summary.lengthMs = take.lengthMs;
    summarizeSound(take, summary);
    return true;
  }
  summary.lengthMs = static_cast<int32_t>(std::strtol(head.c_str() + lengthAt + 8, nullptr, 10));
  const size_t keymapAt = head.find("\nkeymap ");
  if (keymapAt != std::string::npos && keymapAt < lengthAt) {
    const size_t end = head.find('\n', keymapAt + 8);
    summary.keymapName = head.substr(keymapAt + 8, end - keymapAt - 8);
  }
  if (!soundLine.empty()) {
    // Read as the take file reads them: a line it would refuse says nothing.
    Take sound;
    std::string error;
    if (parseTakeText(std::string(TAKE_MAGIC_LINE) + "\n" + soundLine + "\n" + startLine + "\n", sound, error)) {
      sound.lengthMs = summary.lengthMs;
      summarizeSound(sound, summary);
    }
  }
  return true;
}

}  // namespace

// No stand-in when the account has no home: the takes go under /.local/share.
std::string defaultTakesFolder() { return dataFolder("takes", ""); }

std::string takeFileName(int64_t unixSeconds, const std::string& keymapName) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  localtime_r(&t, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
  std::string stem = std::filesystem::path(keymapName).stem().string();
  for (char& c : stem)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = '_';
  if (stem.empty()) stem = "untitled";
  return std::string(stamp) + "_" + stem + std::string(TAKE_EXTENSION);
}

std::string takeSoundFileName(int64_t unixSeconds, const std::string& keymapName) {
  std::string name = takeFileName(unixSeconds, keymapName);
  return name.substr(0, name.size() - TAKE_EXTENSION.size()) + ".flac";
}

int32_t takeSoundLengthMs(const TakeSound& sound, int32_t startClockMs, int32_t lengthMs) {
  const int64_t startsMs = std::max<int64_t>(0, sound.firstSampleUs / 1000 - startClockMs);
  const int64_t endsMs = sound.endsMs >= 0 ? std::min(sound.endsMs, lengthMs) : lengthMs;
  return static_cast<int32_t>(std::max<int64_t>(0, endsMs - startsMs));
}

std::string takeLengthText(int32_t ms) {
  const int32_t tenths = std::max<int32_t>(ms, 0) / 100;
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d.%d", tenths / 600, tenths / 10 % 60, tenths % 10);
  return text;
}

TakeArchive::TakeArchive(std::string folder, std::function<void()> onChange)
    : folder_(std::move(folder)), onChange_(std::move(onChange)) {
  scanWanted_ = true;
  worker_ = std::thread([this] { run(); });
}

TakeArchive::~TakeArchive() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void TakeArchive::rescan() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    scanWanted_ = true;
    writeWanted_ = true;
  }
  wake_.notify_all();
}

void TakeArchive::keep(std::shared_ptr<const Take> take) {
  if (!take) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto now = std::chrono::system_clock::now();
    const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    const std::string name = takeFileName(seconds, take->keymapName);
    // Two takes in one second get numbers (the files on disk are looked at
    // when it is written).
    std::string path = folder_ + "/" + name;
    for (int n = 2; listed(path); ++n) path = numbered(name, n);
    TakeSummary summary;
    summary.path = path;
    summary.when = whenOfName(name);
    summary.keymapName = take->keymapName;
    summary.lengthMs = take->lengthMs;
    summarizeSound(*take, summary);
    summary.saved = false;
    summary.take = std::move(take);
    takes_.insert(takes_.begin(), std::move(summary));
    writeWanted_ = true;
  }
  wake_.notify_all();
}

std::vector<TakeSummary> TakeArchive::list() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return takes_;
}

bool TakeArchive::load(const std::string& path, std::shared_ptr<const Take>& take, std::string& error) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const TakeSummary& summary : takes_) {
      if (summary.path == path && summary.take) {
        take = summary.take;
        return true;
      }
    }
  }
  auto read = std::make_shared<Take>();
  if (!readTakeFile(path, *read, error)) return false;
  take = std::move(read);
  std::lock_guard<std::mutex> lock(mutex_);
  for (TakeSummary& summary : takes_)
    if (summary.path == path) summary.take = take;
  return true;
}

void TakeArchive::waitIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return !busy_ && !scanWanted_ && !writeWanted_; });
}

void TakeArchive::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || scanWanted_ || writeWanted_; });
    // What is being kept is written even when the program is ending.
    if (stopping_ && !writeWanted_) break;
    const bool doScan = scanWanted_ && !stopping_;
    scanWanted_ = false;
    writeWanted_ = false;
    busy_ = true;
    lock.unlock();
    writePending();
    if (doScan) scan();
    if (onChange_) onChange_();
    lock.lock();
    busy_ = false;
    idle_.notify_all();
  }
  busy_ = false;
  idle_.notify_all();
}

void TakeArchive::writePending() {
  std::vector<std::pair<std::string, std::shared_ptr<const Take>>> pending;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const TakeSummary& summary : takes_)
      if (!summary.saved && summary.take) pending.emplace_back(summary.path, summary.take);
  }
  if (pending.empty()) return;
  std::error_code failed;
  std::filesystem::create_directories(folder_, failed);
  removeStaleTemporaryFiles(folder_);
  for (const auto& [listedPath, take] : pending) {
    // A file of that name (another program's, or a take from another clock
    // or another Velvamix) is never written over: the take is numbered
    // until it lands on a free name. The new name is listed at once, so that
    // a take kept while this one is written cannot be given it too.
    std::string path = listedPath;
    const std::string name = path.substr(folder_.size() + 1);
    std::string error;
    bool written = false;
    for (int number = 1;;) {
      bool existed = false;
      written = writeNewTakeFile(path, *take, existed, error);
      if (!existed || number >= MAX_NUMBER) break;
      std::lock_guard<std::mutex> lock(mutex_);
      TakeSummary* summary = pendingSummary(path, take.get());
      do path = numbered(name, ++number);
      while (listed(path));
      if (summary) summary->path = path;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (TakeSummary* summary = pendingSummary(path, take.get())) {
      summary->saved = written;
      summary->error = written ? std::string() : error;
    }
  }
}

TakeSummary* TakeArchive::pendingSummary(const std::string& path, const Take* take) {
  for (TakeSummary& summary : takes_)
    if (summary.path == path && summary.take.get() == take) return &summary;
  return nullptr;
}

bool TakeArchive::listed(const std::string& path) const {
  return std::any_of(takes_.begin(), takes_.end(), [&](const TakeSummary& s) { return s.path == path; });
}

std::string TakeArchive::numbered(const std::string& name, int n) const {
  return folder_ + "/" + name.substr(0, name.size() - TAKE_EXTENSION.size()) + "-" + std::to_string(n) +
         std::string(TAKE_EXTENSION);
}

void TakeArchive::scan() {
  std::vector<TakeSummary> found;
  std::error_code failed;
  for (std::filesystem::directory_iterator it(folder_, failed), end; !failed && it != end; it.increment(failed)) {
    const std::string name = it->path().filename().string();
    if (!isTakeName(name)) continue;
    TakeSummary summary;
    summary.path = it->path().string();
    summary.when = whenOfName(name);
    if (readSummary(summary.path, summary)) found.push_back(std::move(summary));
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // Takes only in memory (not written yet, or not writable) stay listed, and
  // what was read stays in memory.
  for (TakeSummary& summary : found) {
    for (const TakeSummary& known : takes_)
      if (known.path == summary.path && known.saved) summary.take = known.take;
  }
  for (const TakeSummary& known : takes_)
    if (!known.saved) found.push_back(known);
  std::sort(found.begin(), found.end(), [](const TakeSummary& a, const TakeSummary& b) {
    return a.when != b.when ? a.when > b.when : a.path > b.path;
  });
  takes_ = std::move(found);
}
