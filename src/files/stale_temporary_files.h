#pragma once
#include <ctime>
#include <string>

// Temporary files of ours (file.h's isTemporaryName) that a crash or a
// SIGKILL left in folder: those last modified more than maxAgeSeconds before
// now are removed. A file still being written is younger, as every write
// renews its time. Anything else in the folder is left alone; a folder that
// cannot be read is no error. Gives the number removed.
constexpr std::time_t STALE_TEMPORARY_SECONDS = 24 * 60 * 60;
int removeStaleTemporaryFiles(const std::string& folder, std::time_t maxAgeSeconds = STALE_TEMPORARY_SECONDS);
