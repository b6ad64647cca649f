#pragma once
// Internal to the FFmpeg backend: whether a stream's host name resolves,
// asked so that a caller can give up on a lookup that hangs.
#include <functional>
#include <string>

namespace platform::ffmpeg {

enum class HostLookup {
  Found,
  // No address has that name: it will not come to have one by waiting.
  NoSuchName,
  // The lookup failed for now (no name server answered) or was given up.
  Failed,
};

// Looks host up (numeric addresses at once, without asking anyone); giveUp
// is asked every few milliseconds while the system's resolver is at work, and
// true leaves that lookup to finish on its own thread.
using HostLookupFunction = std::function<HostLookup(const std::string& host, const std::function<bool()>& giveUp)>;
HostLookup lookUpHost(const std::string& host, const std::function<bool()>& giveUp);

}  // namespace platform::ffmpeg
