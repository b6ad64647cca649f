/*
 * Keeps clip players opened in advance by a worker thread and hands them out by path. want leaves
 * a new list in pending_, which the worker swaps into entries_ and then fills one player at a
 * time; take empties an entry, which the worker then fills again; discard queues a player in
 * closing_. One mutex guards these lists and the flags, wake_ rouses the worker, and settled_
 * makes waitUntilSettled check again. The worker opens and closes players with the mutex released.
 */
#include "perform/ready_players.h"

#include <algorithm>
#include <chrono>

#include "clips/clip_frame.h"
#include "clips/clip_player.h"

ReadyPlayers::ReadyPlayers(int cap) : cap_(cap < 0 ? 0 : cap) { closing_.reserve(MAX_CLOSING_PLAYERS); }

ReadyPlayers::~ReadyPlayers() { stop(); }

void ReadyPlayers::start() {
  if (worker_.joinable()) return;
  worker_ = std::thread([this] { run(); });
}

void ReadyPlayers::stop() {
  if (worker_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    // Joined without the lock, which the worker needs to see stopping_ and leave run.
    worker_.join();
  }
  // Declared outside the locked block so that the players close on return, after the mutex is
  // released.
  std::vector<Entry> entries;
  std::vector<Entry> pending;
  std::vector<std::unique_ptr<ClipPlayer>> closing;
  closing.reserve(MAX_CLOSING_PLAYERS);
  {
    std::lock_guard lock(mutex_);
    entries.swap(entries_);
    pending.swap(pending_);
    // Moved one by one rather than swapped, so closing_ keeps the reserved capacity that discard
    // checks.
    for (auto& player : closing_) closing.push_back(std::move(player));
    closing_.clear();
    hasPending_ = false;
    stopping_ = false;
  }
  settled_.notify_all();
}

void ReadyPlayers::want(const std::vector<std::string>& paths) {
  std::vector<Entry> next(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) next[i].path = paths[i];
  {
    std::lock_guard lock(mutex_);
    pending_.swap(next);
    hasPending_ = true;
  }
  wake_.notify_one();
  // next now holds the list that was never put in force: names only.
}

std::unique_ptr<ClipPlayer> ReadyPlayers::take(const std::string& path) {
  std::unique_ptr<ClipPlayer> player;
  {
    std::lock_guard lock(mutex_);
    for (Entry& entry : entries_) {
      if (entry.player && entry.path == path) {
        player = std::move(entry.player);
        break;
      }
    }
  }
  if (player) wake_.notify_one();
  return player;
}

void ReadyPlayers::discard(std::unique_ptr<ClipPlayer> player) {
  if (!player) return;
  bool handed = false;
  {
    std::lock_guard lock(mutex_);
    if (worker_.joinable() && !stopping_ && closing_.size() < closing_.capacity()) {
      closing_.push_back(std::move(player));
      handed = true;
    }
  }
  if (handed) wake_.notify_one();
  // Closes the player here if it was not queued; after a handover the pointer is already null.
  player.reset();
}

bool ReadyPlayers::waitUntilSettled(int timeoutMs) {
  std::unique_lock lock(mutex_);
  return settled_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return settledLocked(); });
}

int ReadyPlayers::readyCount() const {
  std::lock_guard lock(mutex_);
  int count = 0;
  for (const Entry& entry : entries_) count += entry.player ? 1 : 0;
  return count;
}

void ReadyPlayers::applyPending(std::vector<Entry>& dropped) {
  // Past the cap nothing is kept ready.
  const size_t within = withinCap(pending_);
  for (size_t i = 0; i < within; ++i) {
    // A player moves to one entry at most: if a path is wanted twice and one player is ready, the
    // first entry gets it and the second is opened later. The failed flag is not carried over, so
    // a new list tries that clip again.
    for (Entry& old : entries_) {
      if (old.player && old.path == pending_[i].path) {
        pending_[i].player = std::move(old.player);
        break;
      }
    }
  }
  dropped.swap(entries_);
  entries_.swap(pending_);
  hasPending_ = false;
}

ReadyPlayers::Entry* ReadyPlayers::nextToOpen() {
  const size_t within = withinCap(entries_);
  for (size_t i = 0; i < within; ++i) {
    if (!entries_[i].player && !entries_[i].failed) return &entries_[i];
  }
  return nullptr;
}

bool ReadyPlayers::settledLocked() const {
  if (hasPending_ || opening_ || !closing_.empty()) return false;
  const size_t within = withinCap(entries_);
  for (size_t i = 0; i < within; ++i) {
    if (!entries_[i].player && !entries_[i].failed) return false;
  }
  return true;
}

void ReadyPlayers::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (!closing_.empty()) {
      std::unique_ptr<ClipPlayer> player = std::move(closing_.back());
      closing_.pop_back();
      lock.unlock();
      player.reset();
      lock.lock();
      continue;
    }
    if (hasPending_) {
      std::vector<Entry> dropped;
      applyPending(dropped);
      // Players no longer wanted close here, off the tick.
      lock.unlock();
      dropped.clear();
      lock.lock();
      continue;
    }
    Entry* next = nextToOpen();
    if (!next) {
      settled_.notify_all();
      // take leaves an entry without a player, so nextToOpen is part of the condition; the lock is
      // held whenever the condition is tested.
      wake_.wait(lock, [this] { return stopping_ || hasPending_ || !closing_.empty() || nextToOpen(); });
      continue;
    }
    const std::string path = next->path;
    // Counts as unfinished work for settledLocked while the lock is released.
    opening_ = true;
    lock.unlock();

    auto player = std::make_unique<ClipPlayer>();
    const bool opened = player->open(path) != 0;
    if (opened) {
      ClipFrame first;
      player->frameAt(0, first);
    }

    lock.lock();
    opening_ = false;
    // The list may have changed meanwhile: the player goes to any entry of
    // its clip still waiting for one.
    const size_t within = withinCap(entries_);
    for (size_t i = 0; i < within; ++i) {
      Entry& entry = entries_[i];
      if (entry.player || entry.failed || entry.path != path) continue;
      if (opened)
        entry.player = std::move(player);
      else
        entry.failed = true;
      break;
    }
    // Still set when the clip did not open or no entry was waiting for it.
    if (player) {
      lock.unlock();
      player.reset();
      lock.lock();
    }
  }
  settled_.notify_all();
}
