#include <memory>

#include "clips/clip_player.h"
#include "files/file_commands.h"

int FileCommands::validateClip(const std::string& path) {
  auto player = std::make_unique<ClipPlayer>();
  ClipFrame frame;
  if (!player->open(path) || !player->frameAt(0, frame)) return 0;
  // Tested in this order, each exactly: a frame stored top row first has a
  // negative height and is refused.
  if (frame.header->biBitCount != 24) return 0;
  if (frame.header->biWidth != 320) return 0;
  if (frame.header->biHeight != 240) return 0;
  return 1;
}
