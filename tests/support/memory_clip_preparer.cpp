/*
 * Stands in for a clip preparer by writing one line of text to the output path. prepare() records
 * the request and looks up an outcome set by failWith() under mutex_, then writes and reports
 * progress without it, so a progress callback may call the other methods.
 */
#include "support/memory_clip_preparer.h"

#include <fstream>

namespace platform::memory {

PrepareResult MemoryClipPreparer::prepare(const std::string& source, const std::string& outputPath,
                                          const PrepareSettings& settings, const PrepareProgress& progress) {
  PrepareResult failure;
  bool fails = false;
  {
    std::lock_guard lock(mutex_);
    prepared_.push_back(source);
    lastSettings_ = settings;
    if (auto it = failures_.find(source); it != failures_.end()) {
      failure = it->second;
      fails = true;
    }
  }
  // A source set to fail creates no output file and reports no progress.
  if (fails) return failure;
  std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
  out << "prepared " << source << ' ' << clipFitName(settings.fit) << ' ' << settings.quality << '\n';
  for (int step = 1; step <= 4; ++step) {
    // Reports 0.25, 0.5, 0.75 and 1.0. A false answer cancels, even at the last step, and the
    // output file stays behind.
    if (progress && !progress(step / 4.0)) {
      PrepareResult cancelled;
      cancelled.status = PrepareStatus::CANCELLED;
      cancelled.reason = "cancelled";
      return cancelled;
    }
  }
  // Closing flushes the buffer, so a write error may show in out only after this.
  out.close();
  PrepareResult result;
  result.status = out ? PrepareStatus::PREPARED : PrepareStatus::WRITE_FAILED;
  if (!out) result.reason = "writing failed";
  result.frames = 4;
  return result;
}

void MemoryClipPreparer::failWith(const std::string& source, PrepareStatus status, const std::string& reason) {
  std::lock_guard lock(mutex_);
  PrepareResult result;
  result.status = status;
  result.reason = reason;
  failures_[source] = result;
}

std::vector<std::string> MemoryClipPreparer::prepared() const {
  std::lock_guard lock(mutex_);
  return prepared_;
}

PrepareSettings MemoryClipPreparer::lastSettings() const {
  std::lock_guard lock(mutex_);
  return lastSettings_;
}

}  // namespace platform::memory
