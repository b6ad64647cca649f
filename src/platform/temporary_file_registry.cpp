#include "platform/temporary_file_registry.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>

namespace platform {
namespace {

// A slot goes FREE -> FILLING -> LIVE -> FREE; a handler that removes a LIVE
// file holds it as REMOVING meanwhile, so nobody rewrites the path it reads.
enum SlotState : int { FREE, FILLING, LIVE, REMOVING };

struct Slot {
  std::atomic<int> state{FREE};
  char path[PATH_MAX] = {};
};

struct Table {
  Slot slots[TEMPORARY_FILE_SLOTS];
};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free slots");

Table& table() {
  // Constant-initialised: no guard, so a signal handler may reach it first.
  static constinit Table registered;
  return registered;
}

}  // namespace

int registerTemporaryFile(const std::string& path) {
  if (path.empty() || path.size() >= PATH_MAX) return -1;
  Slot* slots = table().slots;
  for (int i = 0; i < TEMPORARY_FILE_SLOTS; ++i) {
    int expected = FREE;
    if (!slots[i].state.compare_exchange_strong(expected, FILLING, std::memory_order_acquire)) continue;
    std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
    slots[i].state.store(LIVE, std::memory_order_release);
    return i;
  }
  return -1;
}

void forgetTemporaryFile(int slot) {
  if (slot < 0 || slot >= TEMPORARY_FILE_SLOTS) return;
  int expected = LIVE;
  // Fails only while a handler removes it; the handler frees it after.
  table().slots[slot].state.compare_exchange_strong(expected, FREE, std::memory_order_release);
}

void removeRegisteredTemporaryFiles() noexcept {
  Slot* slots = table().slots;
  for (int i = 0; i < TEMPORARY_FILE_SLOTS; ++i) {
    int expected = LIVE;
    if (!slots[i].state.compare_exchange_strong(expected, REMOVING, std::memory_order_acquire)) continue;
    ::unlink(slots[i].path);
    slots[i].state.store(FREE, std::memory_order_release);
  }
}

}  // namespace platform
