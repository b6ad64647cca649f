#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "takes/take.h"

// What the editor shows of one take.
struct TakeSummary {
  std::string path;
  std::string when;  // "YYYY-MM-DD HH:MM:SS", from the file name
  std::string keymapName;
  int32_t lengthMs = 0;
  int32_t soundMs = -1;  // how long its sound lasts; -1 when it is silent
  bool saved = true;  // false while being written, or when writing failed
  std::string error;  // why it could not be written
  std::shared_ptr<const Take> take;  // in memory when this program made or read it
};

// The takes folder: every take of this program is named by its date, time
// and keymap, written there off the calling thread, and never deleted. A take
// that cannot be written stays listed, in memory, and is tried again at the
// next keep or rescan. onChange runs on the archive's thread after the list
// changed.
class TakeArchive {
 public:
  TakeArchive(std::string folder, std::function<void()> onChange);
  virtual ~TakeArchive();  // finishes the writes under way
  TakeArchive(const TakeArchive&) = delete;
  TakeArchive& operator=(const TakeArchive&) = delete;

  const std::string& folder() const { return folder_; }
  // Reads the folder again (the summaries only).
  void rescan();
  // Lists the take at once, made now, and writes it.
  void keep(std::shared_ptr<const Take> take);
  // Newest first.
  std::vector<TakeSummary> list() const;
  // The whole take of a listed path: from memory, or read from its file.
  bool load(const std::string& path, std::shared_ptr<const Take>& take, std::string& error);
  // Waits until nothing is left to do (tests).
  void waitIdle();

 private:
  void run();
  void scan();
  void writePending();
  // With the mutex held.
  bool listed(const std::string& path) const;
  // The listed take being written: by its path and its take, since two
  // summaries may name one path for a moment (mutex_ held).
  TakeSummary* pendingSummary(const std::string& path, const Take* take);
  std::string numbered(const std::string& name, int n) const;

  const std::string folder_;
  const std::function<void()> onChange_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::vector<TakeSummary> takes_;  // newest first
  bool scanWanted_ = false;
  bool writeWanted_ = false;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread worker_;
};

// $XDG_DATA_HOME/velvamix/takes, or ~/.local/share/velvamix/takes.
std::string defaultTakesFolder();
// The file name of a take made at unixSeconds (local time) on keymapName.
std::string takeFileName(int64_t unixSeconds, const std::string& keymapName);
// The name of the sound file recorded with a take begun at unixSeconds: the
// take's own with ".flac" for ".take".
std::string takeSoundFileName(int64_t unixSeconds, const std::string& keymapName);
// How long a take's sound lasts: from its first sample (or the take's first
// tick, when it was heard before) to where it stops or the take ends.
int32_t takeSoundLengthMs(const TakeSound& sound, int32_t startClockMs, int32_t lengthMs);
// "m:ss.t" for a length.
std::string takeLengthText(int32_t ms);
