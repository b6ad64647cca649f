// Players opened ahead on the readying thread: what a key going down gets
// from them, and what it does when none is ready.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "clips/clip_frame.h"
#include "clips/clip_player.h"
#include "perform/dik_codes.h"
#include "perform/keymap.h"
#include "perform/ready_players.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "support/memory_clips.h"

namespace {

constexpr int SETTLE_MS = 5000;
const platform::StreamInfo TEN_FPS{.dwScale = 1, .dwRate = 10, .dwLength = 7};

// Frame n of clip seed: 4x2 pixels whose bytes tell clip and frame apart.
std::vector<uint8_t> frameOf(int seed, uint32_t n) {
  std::vector<uint8_t> rows(4 * 2 * 3);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(seed * 31 + n * 7 + i);
  return platform::memory::packBitmap(4, 2, 24, std::move(rows));
}

std::vector<uint8_t> pixelsOf(ClipPlayer& player) {
  ClipFrame frame;
  if (!player.currentFrame(frame)) return {};
  return {frame.pixels, frame.pixels + frame.pixelBytes};
}

// Opens from any thread but the test's own wait at the gate until it opens;
// the tick's opens go straight through.
class GatedClips : public platform::ClipBackend {
 public:
  explicit GatedClips(platform::ClipBackend& inner) : inner_(inner) {}
  std::unique_ptr<platform::VideoStream> openStream(const std::string& path) override {
    if (std::this_thread::get_id() != tick_) {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return open_; });
    }
    return inner_.openStream(path);
  }
  void openGate() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }

 private:
  platform::ClipBackend& inner_;
  const std::thread::id tick_ = std::this_thread::get_id();
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

// Counts the streams closed on the test's thread (the tick) and elsewhere.
class CloseCountingClips : public platform::ClipBackend {
 public:
  explicit CloseCountingClips(platform::ClipBackend& inner) : inner_(inner) {}
  std::unique_ptr<platform::VideoStream> openStream(const std::string& path) override {
    auto stream = inner_.openStream(path);
    if (!stream) return nullptr;
    return std::make_unique<Stream>(std::move(stream), *this);
  }
  std::atomic<int> closedInTick{0};
  std::atomic<int> closedElsewhere{0};

 private:
  class Stream : public platform::VideoStream {
   public:
    Stream(std::unique_ptr<platform::VideoStream> inner, CloseCountingClips& owner)
        : inner_(std::move(inner)), owner_(owner) {}
    ~Stream() override {
      ++(std::this_thread::get_id() == owner_.tick_ ? owner_.closedInTick : owner_.closedElsewhere);
    }
    int info(platform::StreamInfo& out) const override { return inner_->info(out); }
    std::unique_ptr<platform::FrameDecoder> openFrameDecoder() override { return inner_->openFrameDecoder(); }

   private:
    std::unique_ptr<platform::VideoStream> inner_;
    CloseCountingClips& owner_;
  };
  platform::ClipBackend& inner_;
  const std::thread::id tick_ = std::this_thread::get_id();
};

class ReadyPlayersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    keymap.installPresets();
    keymap.clock = &clock;
    for (int seed = 0; seed < 8; ++seed) {
      clips.addClip(clipName(seed), TEN_FPS,
                    [seed](uint32_t n) { return frameOf(seed, n); });
    }
  }
  void TearDown() override { keymap.stopReadying(); }

  static std::string clipName(int seed) { return "clip" + std::to_string(seed); }
  static uint8_t key(int index) { return Keymap::keyCodeForIndex(index); }
  void clipOn(int bank, int index, const std::string& path) {
    const int shown = keymap.currentBank;
    keymap.currentBank = bank;
    keymap.assignClip(key(index), path);
    keymap.currentBank = shown;
  }
  void settle() { ASSERT_TRUE(keymap.readyPlayers->waitUntilSettled(SETTLE_MS)); }
  ClipPlayer* playerOf(int index) { return keymap.slotAt(key(index))->player.get(); }
  // The opens the tick made: this thread's.
  int tickOpens(const std::string& path) const { return clips.openCountOn(path, std::this_thread::get_id()); }

  platform::memory::MemoryClips clips;
  platform::ScopedServices installed{platform::servicesWith({.clips = &clips})};
  platform::ManualClock clock;
  Keymap keymap;
};

// The same key played on a keymap that readies and on one that opens in the
// tick, pressed at the same moment long after the readying: the same frame
// at every step, starting from frame 0 at the key-down; and the key-down
// opened nothing.
TEST_F(ReadyPlayersTest, ReadyPlayerShowsWhatOneOpenedInTheTickShows) {
  Keymap inTick;
  inTick.installPresets();
  inTick.clock = &clock;
  for (Keymap* map : {&keymap, &inTick}) {
    map->assignClip(key(0), clipName(1));
    map->assignClip(key(1), clipName(2));
  }
  keymap.startReadying(MAX_READY_PLAYERS);
  settle();
  EXPECT_EQ(keymap.readyPlayers->readyCount(), 2);

  clock.ms = 123457;
  keymap.keyDown(key(0));
  inTick.keyDown(key(0));
  EXPECT_EQ(tickOpens(clipName(1)), 1);  // only inTick's
  ClipPlayer* ready = playerOf(0);
  ClipPlayer* opened = inTick.slotAt(key(0))->player.get();
  ASSERT_TRUE(ready && opened);
  const std::vector<uint8_t> first = frameOf(1, 0);
  EXPECT_EQ(pixelsOf(*ready), std::vector<uint8_t>(first.begin() + sizeof(platform::BitmapInfoHeader), first.end()));
  for (int step = 0; step < 20; ++step) {
    SCOPED_TRACE(step);
    const std::vector<uint8_t> shown = pixelsOf(*ready);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown, pixelsOf(*opened));
    clock.ms += 37;
  }
  // The player handed over is readied again for the next press.
  settle();
  EXPECT_EQ(keymap.readyPlayers->readyCount(), 2);
}

// Nothing is ready while the readying thread waits on its opens: the key
// opens its clip in the tick and plays at once, as without readying.
TEST_F(ReadyPlayersTest, KeyWhoseClipIsNotReadyOpensItInTheTick) {
  GatedClips gated(clips);
  platform::ScopedServices gatedInstalled(platform::servicesWith({.clips = &gated}));
  keymap.assignClip(key(0), clipName(3));
  keymap.startReadying(MAX_READY_PLAYERS);
  keymap.keyDown(key(0));
  ASSERT_NE(playerOf(0), nullptr);
  EXPECT_EQ(tickOpens(clipName(3)), 1);
  EXPECT_FALSE(pixelsOf(*playerOf(0)).empty());
  gated.openGate();
  settle();
  keymap.stopReadying();
}

// F2 shows bank 1: its clips are readied and bank 0's are let go; a bank-1
// key then opens nothing in the tick.
TEST_F(ReadyPlayersTest, BankSwitchReadiesTheNewBank) {
  clipOn(0, 0, clipName(0));
  clipOn(0, 1, clipName(1));
  clipOn(1, 0, clipName(4));
  clipOn(1, 5, clipName(5));
  clipOn(1, 6, clipName(6));
  keymap.bankUsed[1] = true;
  keymap.startReadying(MAX_READY_PLAYERS);
  settle();
  EXPECT_EQ(keymap.readyPlayers->readyCount(), 2);
  EXPECT_EQ(clips.openCount(clipName(4)), 0);

  keymap.keyDown(DIK_F2);
  keymap.keyUp(DIK_F2);
  ASSERT_EQ(keymap.currentBank, 1);
  settle();
  EXPECT_EQ(keymap.readyPlayers->readyCount(), 3);
  for (int seed : {4, 5, 6}) EXPECT_EQ(clips.openCount(clipName(seed)), 1) << seed;

  keymap.keyDown(key(5));
  ASSERT_NE(playerOf(5), nullptr);
  EXPECT_EQ(tickOpens(clipName(5)), 0);
  EXPECT_FALSE(pixelsOf(*playerOf(5)).empty());
}

// Past the cap the first keys in panel order are ready, also two keys of one
// clip; a key past the cap opens in the tick, and a player taken is replaced
// without going over the cap.
TEST_F(ReadyPlayersTest, NoMorePlayersReadyThanTheCap) {
  for (int index = 0; index < 6; ++index) keymap.assignClip(key(index), clipName(index == 1 ? 0 : index));
  keymap.startReadying(4);
  settle();
  EXPECT_EQ(keymap.readyPlayers->readyCount(), 4);
  const int opened[] = {2, 0, 1, 1, 0, 0};
  for (int seed = 0; seed < 6; ++seed) EXPECT_EQ(clips.openCount(clipName(seed)), opened[seed]) << seed;

  keymap.keyDown(key(5));
  EXPECT_EQ(tickOpens(clipName(5)), 1);
  EXPECT_FALSE(pixelsOf(*playerOf(5)).empty());
  keymap.keyDown(key(0));
  EXPECT_EQ(tickOpens(clipName(0)), 0);
  settle();
  EXPECT_EQ(keymap.readyPlayers->readyCount(), 4);
  EXPECT_EQ(clips.openCount(clipName(0)), 3);  // keys 0 and 1, and key 0's next
}

// A clip that the readying thread cannot open is tried once; its key tries
// again in the tick, fails as before, and counts as a layer showing nothing.
TEST_F(ReadyPlayersTest, ClipThatFailsInTheBackgroundFailsInTheTick) {
  keymap.assignClip(key(0), "missing.avi");
  keymap.assignClip(key(1), clipName(1));
  keymap.startReadying(MAX_READY_PLAYERS);
  settle();
  EXPECT_EQ(keymap.readyPlayers->readyCount(), 1);
  keymap.keyDown(key(0));
  ASSERT_NE(playerOf(0), nullptr);
  EXPECT_TRUE(pixelsOf(*playerOf(0)).empty());
  EXPECT_EQ(keymap.layerCount, 1u);
  keymap.keyDown(key(1));
  EXPECT_FALSE(pixelsOf(*playerOf(1)).empty());
}

// Key-ups hand their players to the readying thread to close; ending the
// readying closes the ready ones.
TEST_F(ReadyPlayersTest, KeyUpClosesItsPlayerOffTheTick) {
  CloseCountingClips counting(clips);
  platform::ScopedServices countingInstalled(platform::servicesWith({.clips = &counting}));
  for (int index = 0; index < 3; ++index) keymap.assignClip(key(index), clipName(index));
  keymap.startReadying(MAX_READY_PLAYERS);
  for (int round = 0; round < 4; ++round) {
    settle();
    for (int index = 0; index < 3; ++index) keymap.keyDown(key(index));
    for (int index = 0; index < 3; ++index) keymap.keyUp(key(index));
  }
  settle();
  EXPECT_EQ(counting.closedInTick, 0);
  EXPECT_EQ(counting.closedElsewhere, 12);

  keymap.stopReadying();
  EXPECT_EQ(counting.closedInTick, 3);  // the ready ones, as the performance ends
}

}  // namespace
