// OSC into the performance: the time from a message sent over UDP on
// 127.0.0.1 to the frame tick that hands its key record to the keymap, with
// the real liblo server and a keymap polled at 60 Hz on the steady clock.
//
// BM_oscToTick/N: bursts of N key messages (1: one message a tick) sent at
// a random moment of a tick, each stamped just before its sendto; a burst
// waits until the last one has had its ticks. The time shown is the mean
// from the send to the acting tick; the counters give the median, the 99th
// percentile and the maximum, how many messages acted a tick later than the
// first tick after their send (late) and how many never did (lost: the
// keyboard's buffer holds INPUT_BUFFER_SIZE records, and the feed overflows
// it as a burst of struck keys would), the feed's own arrival-to-tick
// maximum, and what the ticks that acted cost.
//
// BM_oscFeedTick/N: the feed's work in one tick with N messages waiting in
// the server's queue: reading them, translating them and writing the key
// records (the keymap's handling of the records is not counted).
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <lo/lo.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "backends/headless/memory_keyboard.h"
#include "backends/liblo/liblo_osc_server.h"
#include "perform/constants.h"
#include "perform/dik_codes.h"
#include "perform/dik_names.h"
#include "perform/key_record_taps.h"
#include "perform/keymap.h"
#include "perform/osc_feed.h"
#include "support/recording_window.h"

namespace {

using Steady = std::chrono::steady_clock;
using Micros = std::chrono::duration<double, std::micro>;

constexpr auto TICK = std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(1.0 / 60.0));
constexpr int MESSAGES = 3000;  // per run
constexpr int MAX_BURST = 64;
// Plain keys of the first bank, no system key among them: each burst
// presses and releases KEYS[0], then KEYS[1], ..., so every message of a
// burst is a record of its own (key, down) and can be told apart.
constexpr std::array<uint8_t, MAX_BURST / 2> KEYS = {
    DIK_Q, DIK_W, DIK_E, DIK_R, DIK_T, DIK_Y, DIK_U, DIK_I, DIK_O, DIK_P, DIK_A, DIK_S, DIK_D, DIK_F, DIK_G, DIK_H,
    DIK_J, DIK_K, DIK_L, DIK_Z, DIK_X, DIK_C, DIK_V, DIK_B, DIK_N, DIK_M, DIK_1, DIK_2, DIK_3, DIK_4, DIK_5, DIK_6};

int slotOf(uint8_t code, bool down) {
  for (size_t k = 0; k < KEYS.size(); ++k)
    if (KEYS[k] == code) return static_cast<int>(2 * k + (down ? 0 : 1));
  return -1;
}

// The wire bytes of message slot i: /velvamix/key/NAME 1 or 0, serialised
// by liblo as a client would send it.
std::vector<uint8_t> keyPacket(int slot) {
  const std::string address = "/velvamix/key/" + std::string(dikNameForCode(KEYS[static_cast<size_t>(slot / 2)]));
  lo_message message = lo_message_new();
  lo_message_add_int32(message, slot % 2 == 0 ? 1 : 0);
  size_t size = 0;
  void* bytes = lo_message_serialise(message, address.c_str(), nullptr, &size);
  std::vector<uint8_t> packet(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + size);
  std::free(bytes);
  lo_message_free(message);
  return packet;
}

struct Sent {
  Steady::time_point at;
  int64_t ticksBefore = 0;  // ticks begun before the send
  bool pending = false;
};

// What the tick loop saw of the messages: hears every record poll hands on.
class Arrivals : public KeyRecordListener {
 public:
  std::mutex mutex;
  std::array<Sent, MAX_BURST> sent{};
  std::vector<double> latenciesMs;
  std::vector<double> actingPollUs;
  int64_t late = 0;
  int64_t mostTicks = 0;
  int64_t unmatched = 0;
  std::atomic<int64_t> ticksBegun{0};
  bool acted = false;

  void tick(int32_t) override { now_ = Steady::now(); }
  void record(bool down, uint8_t code) override {
    const int slot = slotOf(code, down);
    std::lock_guard lock(mutex);
    if (slot < 0 || !sent[static_cast<size_t>(slot)].pending) {
      ++unmatched;
      return;
    }
    Sent& s = sent[static_cast<size_t>(slot)];
    s.pending = false;
    latenciesMs.push_back(std::chrono::duration<double, std::milli>(now_ - s.at).count());
    const int64_t ticks = ticksBegun.load() - s.ticksBefore;  // 1: the first tick after the send
    if (ticks > 1) ++late;
    mostTicks = std::max(mostTicks, ticks);
    acted = true;
  }
  void beat(const BeatState&) override {}

 private:
  Steady::time_point now_;
};

int sendSocket(int port, sockaddr_in& to) {
  to = sockaddr_in{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(static_cast<uint16_t>(port));
  return ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
}

// Listens on a free port of 127.0.0.1; returns it, or 0.
int listenOnFreePort(platform::liblo::LibloOscServer& server) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    const int probe = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&a), &length);
    ::close(probe);
    const int port = ntohs(a.sin_port);
    if (server.listen(port, platform::OscReach::Local).empty()) return port;
  }
  return 0;
}

double percentile(std::vector<double> sorted, double p) {
  if (sorted.empty()) return 0.0;
  const size_t at = std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())));
  return sorted[at];
}

void BM_oscToTick(benchmark::State& state) {
  const int burst = static_cast<int>(state.range(0));
  std::vector<std::vector<uint8_t>> packets;
  for (int slot = 0; slot < MAX_BURST; ++slot) packets.push_back(keyPacket(slot));

  platform::liblo::LibloOscServer server;
  const int port = listenOnFreePort(server);
  if (port == 0) {
    state.SkipWithError("no free port on 127.0.0.1");
    return;
  }
  platform::memory::MemoryInputBackend input;
  platform::memory::RecordingWindow window;
  int instance = 0;
  Keymap keymap;
  keymap.installPresets();
  keymap.openKeyboard(&instance, &window, &input);
  keymap.openOsc(server);
  Arrivals arrivals;
  keymap.recorder = &arrivals;

  // A burst is followed by as many idle ticks as it needs to drain (one
  // tick per INPUT_BUFFER_SIZE records) and one more, so the next one never
  // meets its records.
  const int periods = burst == 1 ? 1 : 2 + (burst + INPUT_BUFFER_SIZE - 1) / INPUT_BUFFER_SIZE;
  const int bursts = MESSAGES / burst;
  const Steady::time_point start = Steady::now() + 10 * TICK;
  std::atomic<bool> sending{true};

  for (auto _ : state) {
    std::thread sender([&] {
      sockaddr_in to{};
      const int fd = sendSocket(port, to);
      std::mt19937 random(26);
      std::uniform_real_distribution<double> phase(0.0, 1.0);
      int slot = 0;
      for (int b = 0; b < bursts; ++b) {
        const auto due = start + static_cast<int64_t>(b) * periods * TICK +
                         std::chrono::duration_cast<Steady::duration>(TICK * phase(random));
        std::this_thread::sleep_until(due);
        for (int m = 0; m < burst; ++m) {
          const auto& packet = packets[static_cast<size_t>(slot)];
          {
            std::lock_guard lock(arrivals.mutex);
            Sent& s = arrivals.sent[static_cast<size_t>(slot)];
            s.pending = true;
            s.ticksBefore = arrivals.ticksBegun.load();
            s.at = Steady::now();
          }
          ::sendto(fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
          slot = (slot + 1) % MAX_BURST;
        }
      }
      ::close(fd);
      sending = false;
    });

    // The frame tick, at 60 Hz on the steady clock, until the sender is
    // done and its last burst has had its ticks.
    int64_t tick = 0;
    int64_t drainTicks = periods + 2;
    double pollUsAll = 0.0;
    double pollUsMost = 0.0;
    while (sending || drainTicks-- > 0) {
      std::this_thread::sleep_until(start + tick * TICK);
      ++tick;
      arrivals.ticksBegun.store(tick);
      arrivals.acted = false;
      const auto before = Steady::now();
      keymap.poll();
      const double pollUs = Micros(Steady::now() - before).count();
      if (arrivals.acted) {
        arrivals.actingPollUs.push_back(pollUs);
        pollUsAll += pollUs;
        pollUsMost = std::max(pollUsMost, pollUs);
      }
    }
    sender.join();

    std::vector<double> sorted = arrivals.latenciesMs;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0.0;
    for (double v : sorted) sum += v;
    const double mean = sorted.empty() ? 0.0 : sum / static_cast<double>(sorted.size());
    state.SetIterationTime(mean / 1000.0);
    const auto sentCount = static_cast<double>(bursts * burst);
    state.counters["sent"] = sentCount;
    state.counters["lost"] = sentCount - static_cast<double>(sorted.size());
    state.counters["late"] = static_cast<double>(arrivals.late);
    state.counters["most_ticks"] = static_cast<double>(arrivals.mostTicks);
    state.counters["median_ms"] = percentile(sorted, 0.5);
    state.counters["p99_ms"] = percentile(sorted, 0.99);
    state.counters["max_ms"] = sorted.empty() ? 0.0 : sorted.back();
    state.counters["feed_max_ms"] = keymap.oscFeed->maxLatencyMs();
    state.counters["acting_poll_us"] =
        arrivals.actingPollUs.empty() ? 0.0 : pollUsAll / static_cast<double>(arrivals.actingPollUs.size());
    state.counters["acting_poll_max_us"] = pollUsMost;
    state.counters["unmatched"] = static_cast<double>(arrivals.unmatched);
  }
  keymap.recorder = nullptr;
  keymap.closeOsc();
  keymap.closeKeyboard();
}
BENCHMARK(BM_oscToTick)->Arg(1)->Arg(20)->Arg(64)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// A keyboard device of the in-memory backend, set up as the keymap sets up
// its own.
struct Device {
  platform::memory::MemoryInputBackend input;
  platform::memory::RecordingWindow window;
  std::unique_ptr<platform::InputSystem> system;
  std::unique_ptr<platform::KeyboardDevice> keyboard;
  int instance = 0;

  Device() {
    input.createInputSystem(&instance, platform::INPUT_VERSION, system);
    system->createKeyboard(keyboard);
    keyboard->setDataFormat();
    keyboard->setCooperativeLevel(&window, platform::COOP_FOREGROUND | platform::COOP_NONEXCLUSIVE);
    keyboard->setBufferSize(INPUT_BUFFER_SIZE);
    keyboard->acquire();
  }
  void drain() {
    std::array<platform::KeyEventRecord, INPUT_BUFFER_SIZE> records;
    uint32_t count = INPUT_BUFFER_SIZE;
    keyboard->getDeviceData(records.data(), count, 0);
  }
};

void BM_oscFeedTick(benchmark::State& state) {
  const int waiting = static_cast<int>(state.range(0));
  std::vector<std::vector<uint8_t>> packets;
  for (int slot = 0; slot < MAX_BURST; ++slot) packets.push_back(keyPacket(slot));
  platform::liblo::LibloOscServer server;  // not listening: packets are handed in as the socket would
  OscFeed feed(server);
  Device device;
  int32_t nowMs = 0;
  for (auto _ : state) {
    for (int m = 0; m < waiting; ++m) {
      const auto& packet = packets[static_cast<size_t>(m % MAX_BURST)];
      server.takePacket(packet.data(), packet.size());
    }
    nowMs += 16;
    const auto before = Steady::now();
    feed.feed(*device.keyboard, DEFAULT_LEVEL, false, nowMs);
    state.SetIterationTime(std::chrono::duration<double>(Steady::now() - before).count());
    device.drain();
  }
  if (waiting > 0)
    state.counters["per_message"] = benchmark::Counter(
        static_cast<double>(waiting) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_oscFeedTick)->Arg(0)->Arg(1)->Arg(20)->Arg(64)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
