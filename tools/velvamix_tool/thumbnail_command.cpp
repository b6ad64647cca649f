/*
 * Builds a clip's thumbnail through a key slot and writes it as a BMP file by way of an atomic
 * output file. The output is not touched until the picture is complete in memory.
 */
#include "bmp_file.h"
#include "clip_rejection_text.h"
#include "clips/clip_acceptance.h"
#include "clips/thumbnail.h"
#include "command_line.h"
#include "files/atomic_output_file.h"
#include "perform/key_slot.h"
#include "platform/printable_text.h"
#include "tool_commands.h"
#include "tool_environment.h"
#include "usage.h"

int runThumbnailCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CommandLine line = parseCommandLine("thumbnail", args, {});
  if (line.help) {
    out << usageText("thumbnail");
    return 0;
  }
  if (line.positional.size() < 2) throw UsageError("thumbnail", "needs a clip and an output file");
  if (line.positional.size() > 2) throw UsageError("thumbnail", "unexpected argument " + printablePath(line.positional[2]));
  const std::string& clip = line.positional[0];
  const std::string& output = line.positional[1];

  ToolEnvironment environment(&toolClipBackend());
  // The very slot an editor key would hold.
  KeySlot slot;
  slot.setClip(clip);
  if (!slot.buildThumbnail() || !slot.thumbnail) {
    // The acceptance test runs only after a failure, to find the reason to print; a clip that
    // passes it leaves the unreadable frame 0 as the explanation.
    const ClipAcceptance acceptance = testClipAcceptance(clip);
    err << "velvamix-tool thumbnail: " << printablePath(clip) << ": no thumbnail: "
        << (acceptance.accepted() ? std::string("frame 0 cannot be read") : describeRejection(acceptance)) << '\n';
    return 1;
  }
  std::vector<uint8_t> bytes = thumbnailBmpFile(*slot.thumbnail);
  AtomicOutputFile file;
  std::string error;
  // The order matters: a failed create or write ends the chain, so commit is reached only with all
  // the bytes written.
  if (!file.create(output, error) || !file.writeAll(bytes.data(), bytes.size(), error) || !file.commit(error)) {
    err << "velvamix-tool thumbnail: " << error << '\n';
    return 1;
  }
  return 0;
}
