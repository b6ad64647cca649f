// What one ready player costs: the resident memory that N players, each
// opened and its first picture decoded as the readying thread leaves them,
// add, divided by N. Clips are made with the ffmpeg command: a prepared
// MJPEG clip and a 320x240 H.264 clip.
//   ready_player_memory [N]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backends/ffmpeg/ffmpeg_clip_backend.h"
#include "clips/clip_frame.h"
#include "clips/clip_player.h"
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
  }
  std::filesystem::remove_all(dir);
  return status;
}
