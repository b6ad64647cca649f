#pragma once
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clip_preparer.h"

namespace platform::memory {

// A preparer for tests of the callers: it writes a few bytes naming the
// source and its settings in place of a clip, reporting progress in four
// steps (and stopping when told). A source given an outcome fails with it.
// Safe to use from the worker thread of a progress dialog.
class MemoryClipPreparer : public ClipPreparer {
 public:
  PrepareResult prepare(const std::string& source, const std::string& outputPath, const PrepareSettings& settings,
                        const PrepareProgress& progress) override;

  void failWith(const std::string& source, PrepareStatus status, const std::string& reason);
  // The sources prepared (whatever their outcome), in order.
  std::vector<std::string> prepared() const;
  // The settings of the last preparation.
  PrepareSettings lastSettings() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, PrepareResult> failures_;
  std::vector<std::string> prepared_;
  PrepareSettings lastSettings_;
};

}  // namespace platform::memory
