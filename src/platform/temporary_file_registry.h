#pragma once
#include <string>

namespace platform {

// The temporary files this process has under way, for the signal handlers
// (termination_signals.h) to remove when the process is ended. A fixed table:
// registering and forgetting never allocate, and removal is safe inside a
// signal handler, from any thread.

// Slots in the table; a file registered when all are taken is not known to
// the handlers (registerTemporaryFile gives -1).
constexpr int TEMPORARY_FILE_SLOTS = 64;

// The slot now holding path, or -1 when the table is full or the path too long.
int registerTemporaryFile(const std::string& path);
// The file is no longer temporary (put in place) or no longer there; -1 is ignored.
void forgetTemporaryFile(int slot);
// Unlinks every registered file and forgets it. Async-signal-safe.
void removeRegisteredTemporaryFiles() noexcept;

}  // namespace platform
