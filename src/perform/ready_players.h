#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ClipPlayer;

// The most players kept ready at once, besides the one being opened. One
// ready 320x240 player holds its demuxer, its decoder and one decoded
// picture: about 0.55 MiB for a prepared MJPEG clip and 2.2 MiB for an H.264
// clip, whose decoder keeps a picture per frame thread
// (bench/perform/ready_player_memory), so the readying holds at most about
// 53 MiB. A bank with more clips readies its first keys in panel order.
constexpr int MAX_READY_PLAYERS = 24;
// Players let go and waiting for the worker to close them; room for more
// than one tick's key-ups, kept without allocating in the tick.
constexpr int MAX_CLOSING_PLAYERS = 8;

// Clip players opened ahead on a thread of their own, their first picture
// decoded, so that a key going down only takes one. The tick's side (want,
// take, discard) holds the lock for pointer swaps only; opening, decoding
// and closing all happen on the worker. A clip that does not open is not
// kept, and its key opens it in the tick as without readying.
class ReadyPlayers {
 public:
  explicit ReadyPlayers(int cap = MAX_READY_PLAYERS);
  ~ReadyPlayers();  // stops and joins
  ReadyPlayers(const ReadyPlayers&) = delete;
  ReadyPlayers& operator=(const ReadyPlayers&) = delete;

  void start();
  // Joins the worker and closes every ready player.
  void stop();

  // The clips to keep ready from now on, one entry per key, first wanted
  // first; replaces the earlier list. Ready players of clips still wanted
  // stay ready.
  void want(const std::vector<std::string>& paths);

  // A ready player of path (opened, its first picture decoded, not started),
  // or null when none is ready yet. The worker then readies another.
  std::unique_ptr<ClipPlayer> take(const std::string& path);

  // Closes player on the worker; here when the worker is not running or
  // already has MAX_CLOSING_PLAYERS to close.
  void discard(std::unique_ptr<ClipPlayer> player);

  // Waits until every wanted clip within the cap is ready or failed and every
  // discarded player is closed; false
  // when timeoutMs passed first.
  bool waitUntilSettled(int timeoutMs);
  int readyCount() const;
  int cap() const { return cap_; }

 private:
  struct Entry {
    std::string path;
    std::unique_ptr<ClipPlayer> player;
    bool failed = false;
  };

  void run();
  // Under the lock: puts pending_ in force, keeping the players of entries
  // still wanted; what is no longer wanted goes into dropped.
  void applyPending(std::vector<Entry>& dropped);
  // Under the lock: the first entry within the cap that needs a player, or
  // null.
  Entry* nextToOpen();
  bool settledLocked() const;
  // How many entries of list the cap lets be readied.
  size_t withinCap(const std::vector<Entry>& list) const { return list.size() < static_cast<size_t>(cap_) ? list.size() : static_cast<size_t>(cap_); }

  const int cap_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable settled_;
  std::vector<Entry> entries_;
  std::vector<Entry> pending_;
  std::vector<std::unique_ptr<ClipPlayer>> closing_;
  bool hasPending_ = false;
  bool opening_ = false;
  bool stopping_ = false;
  std::thread worker_;
};
