// What one ready player costs: the resident memory that N players, each
// opened and its first picture decoded as the readying thread leaves them,
// add, divided by N; and what a key press and release cost on the tick's
// thread with players readied ahead and without (the mean of 200, the key's
// first frame fetched as the mix would). Clips are made with the ffmpeg
// command: a prepared MJPEG clip and a 320x240 H.264 clip.
//   ready_player_memory [N]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backends/ffmpeg/ffmpeg_clip_backend.h"
#include "clips/clip_frame.h"
#include "clips/clip_player.h"
#include "perform/keymap.h"
#include "perform/ready_players.h"
#include "platform/services.h"

namespace {

long residentKiB() {
  long pages = 0, resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

bool makeClip(const std::string& path, const std::string& encoder) {
  const std::string command = "ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=320x240:rate=30 -t 4 " + encoder +
                              " '" + path + "'";
  return std::system(command.c_str()) == 0;
}

// Microseconds a press (the player made or taken, its frame fetched) and a
// release cost on this thread, with readying when cap > 0.
double pressAndReleaseUs(const std::string& path, int cap) {
  constexpr int PRESSES = 200;
  Keymap keymap;
  keymap.installPresets();
  const uint8_t code = Keymap::keyCodeForIndex(0);
  keymap.assignClip(code, path);
  if (cap > 0) keymap.startReadying(cap);
  double totalUs = 0;
  for (int i = 0; i < PRESSES; ++i) {
    if (keymap.readyPlayers) keymap.readyPlayers->waitUntilSettled(5000);
    const auto start = std::chrono::steady_clock::now();
    keymap.keyDown(code);
    ClipFrame frame;
    if (KeySlot* slot = keymap.slotAt(code); slot && slot->player) slot->player->currentFrame(frame);
    keymap.keyUp(code);
    totalUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  }
  keymap.stopReadying();
  return totalUs / PRESSES;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 24;
  const auto dir = std::filesystem::temp_directory_path() / ("ready_player_memory." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::vector<std::pair<std::string, std::string>> kinds = {
      {"mjpeg.avi", "-c:v mjpeg -q:v 3 -pix_fmt yuvj420p"},
      {"h264.mp4", "-c:v libx264 -pix_fmt yuv420p"},
  };
  platform::ScopedServices installed(platform::servicesWith({.clips = platform::ffmpeg::ffmpegClipBackend()}));
  int status = 0;
  for (const auto& [name, encoder] : kinds) {
    const std::string path = (dir / name).string();
    if (!makeClip(path, encoder)) {
      std::fprintf(stderr, "cannot make %s\n", name.c_str());
      status = 1;
      continue;
    }
    // One player first, so the libraries' own first-use memory is not counted.
    ClipPlayer warm;
    warm.open(path);
    const long before = residentKiB();
    std::vector<std::unique_ptr<ClipPlayer>> players;
    for (int i = 0; i < count; ++i) {
      auto player = std::make_unique<ClipPlayer>();
      player->open(path);
      ClipFrame first;
      player->frameAt(0, first);
      players.push_back(std::move(player));
    }
    const long after = residentKiB();
    std::printf("%-10s %d players: %ld KiB, %.0f KiB a player\n", name.c_str(), count, after - before,
                static_cast<double>(after - before) / count);
    players.clear();
    std::printf("%-10s press and release in the tick: %.1f us opened there, %.1f us readied ahead\n", name.c_str(),
                pressAndReleaseUs(path, 0), pressAndReleaseUs(path, MAX_READY_PLAYERS));
  }
  std::filesystem::remove_all(dir);
  return status;
}
