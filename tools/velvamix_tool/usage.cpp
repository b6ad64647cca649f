/*
 * Holds the help texts as constants and picks one by the subcommand's name. The texts live as long
 * as the program, so the views handed out never dangle and nothing is copied. They state limits,
 * defaults and output forms that other code carries out, and nothing ties the two together at
 * compile time: a change of behaviour needs its text changed by hand.
 */
#include "usage.h"

namespace {

// Shown for help on the tool itself and, on the error stream, when no argument is given. The
// literals join into one string without separators, so each line needs its own \n. The command
// names listed must match those runTool compares with, and the status for wrong usage must match
// EXIT_USAGE.
constexpr std::string_view TOOL_USAGE =
    "usage: velvamix-tool COMMAND [ARGS...]\n"
    "\n"
    "Prepares and renders Velvamix performances without a display.\n"
    "\n"
    "commands:\n"
    "  check CLIP...                   tell which clips the instrument accepts\n"
    "  thumbnail CLIP OUT.bmp          write a clip's 32x24 key thumbnail\n"
    "  prepare VIDEO|PICTURE|FOLDER... turn videos and pictures into clips\n"
    "  keymap show FILE.kmp            list the clips of a keymap file\n"
    "  keymap make OUT.kmp [...]       make a new keymap file\n"
    "  render --keymap FILE.kmp ...    play a scripted performance into pictures\n"
    "  render --take FILE ...          play a kept take into pictures\n"
    "  tempo AUDIO...                  tell the tempo and first beat of sound files\n"
    "\n"
    "Run 'velvamix-tool COMMAND --help' for the arguments of a command,\n"
    "'velvamix-tool --version' for the version.\n"
    "Exit status: 0 success, 1 failure, 2 wrong usage.\n";

// The two line forms begin with a fixed word and put the path next, so a script can sort the
// results by their first word. The list in brackets names the kinds of REASON and not their exact
// wording.
constexpr std::string_view CHECK_USAGE =
    "usage: velvamix-tool check CLIP...\n"
    "\n"
    "Puts each clip through the instrument's acceptance test (frame 0 must\n"
    "decode at 24 bits per pixel, 320x240, bottom row first) and prints one\n"
    "line per file:\n"
    "  accepted PATH\n"
    "  rejected PATH: REASON   (not a regular file: WHAT IT IS, cannot open,\n"
    "                           no frame 0, bit count, width, height)\n"
    "\n"
    "Exit status: 0 when every clip is accepted, 1 otherwise.\n";

// The promise about OUT.bmp rests on runThumbnailCommand committing its output file last: when
// building the picture or writing it fails, the commit is never reached.
constexpr std::string_view THUMBNAIL_USAGE =
    "usage: velvamix-tool thumbnail CLIP OUT.bmp\n"
    "\n"
    "Writes the 32x24 thumbnail the editor shows on the clip's key as a 24-bit\n"
    "BMP file. OUT.bmp is replaced only once the new picture is completely\n"
    "written.\n";

constexpr std::string_view PREPARE_USAGE =
    "usage: velvamix-tool prepare [--all] [--fit fill|fit|stretch] [--quality Q] [--out DIR]\n"
    "                             VIDEO|PICTURE|FOLDER...\n"
    "\n"
    "Makes a clip the instrument plays (320x240 MJPEG in AVI) of each video FFmpeg\n"
    "opens: its first video stream, turned upright as players show it, at its\n"
    "average frame rate (at most 60 per second), without sound. A still picture\n"
    "(PNG, JPEG, BMP, WebP) becomes a clip of that one picture; an animated PNG,\n"
    "GIF or WebP keeps all its pictures at their pace. A FOLDER stands for the\n"
    "videos and pictures directly in it, in name order. The copy records the\n"
    "full path of its source. One line per file:\n"
    "  prepared VIDEO -> CLIP   (also when an unchanged copy was there already)\n"
    "  kept VIDEO               (already a clip; nothing is written)\n"
    "  failed VIDEO: REASON\n"
    "\n"
    "  --all           also prepare clips whose pictures are coded from others\n"
    "                  (H.264, HEVC, VP9, MPEG-4): their copies give faster keys;\n"
    "                  MJPEG and uncompressed clips are kept all the same\n"
    "  --fit FIT       how another shape becomes 320x240: fill (default; scale to\n"
    "                  cover, crop the middle), fit (scale inside, black bars) or\n"
    "                  stretch\n"
    "  --quality Q     JPEG quantiser 1 (finest) .. 31, as ffmpeg's -q:v (default 3)\n"
    "  --out DIR       where copies go (default $XDG_DATA_HOME/velvamix/clips)\n"
    "\n"
    "A copy is named after its source and a hash of the source's path, size, time\n"
    "and the settings; it is written completely before it appears. The progress\n"
    "goes to the standard error as '[####    ] 40 % NAME': redrawn in place on a\n"
    "terminal, otherwise one line at each tenth.\n"
    "Exit status: 0 when no file failed, 1 otherwise.\n";

// Covers "keymap" without a second word, so it gives just the two forms and points on. The full
// texts are found under the two-word names "keymap show" and "keymap make".
constexpr std::string_view KEYMAP_USAGE =
    "usage: velvamix-tool keymap show FILE.kmp\n"
    "       velvamix-tool keymap make OUT.kmp [--prepare [--fit FIT]] [--at BANK:KEY PATH]... [PATH]...\n"
    "\n"
    "Run 'velvamix-tool keymap show --help' or 'velvamix-tool keymap make --help'.\n";

// The index counts through four rows of ten keys, so it is ten times the row plus the place in the
// row, both from 0. An entry "2 11 PATH" is therefore bank F3 and the second key of the second
// row, W. The digit row starts with 1 and ends with 0, which makes key 1 index 0 and key 0 index
// 9.
constexpr std::string_view KEYMAP_SHOW_USAGE =
    "usage: velvamix-tool keymap show FILE.kmp\n"
    "\n"
    "Prints one line per entry of the file, in file order:\n"
    "  BANK INDEX PATH\n"
    "BANK is 0..11 (F1..F12), INDEX the stored key index (0..9 the keys 1..0,\n"
    "10..19 Q..P, 20..29 A..;, 30..39 Z../).\n"
    "\n"
    "Exit status 1 when the file cannot be read or is not a keymap file.\n";

// A digit after the colon is the name of a key and not an index: 0:1 is the key 1, index 0, while
// 0:#1 is the key 2. Two digits name no key, so index 12, the key E, has to be written 0:#12. The
// --at clips are placed first and the plain paths fill what is left: "--at 0:1 A B" puts A on the
// key 1 and B, if accepted, on the key 2. With 12 banks of 40 keys there is room for 480 clips,
// after which a path finds no free key.
constexpr std::string_view KEYMAP_MAKE_USAGE =
    "usage: velvamix-tool keymap make OUT.kmp [--prepare [--fit FIT]] [--at BANK:KEY PATH]... [PATH]...\n"
    "\n"
    "Makes a new keymap file. Each --at puts the clip PATH on that key as it\n"
    "is, without testing it: BANK is 0..11 (F1..F12), KEY one of the 40 clip\n"
    "keys named as in render scripts (1..0, Q..P, A..SEMICOLON, Z..SLASH; '1'\n"
    "is the key 1) or #N for the key index N, 0..39, as 'keymap show' lists\n"
    "them: --at 0:1 and --at 0:#0 are the same key, and a bare number such as\n"
    "0:12 is refused. Then each plain PATH is put through the acceptance\n"
    "test, as the editor's Open AVI does, and placed on the first free key\n"
    "(banks 0..11, keys 1..0, Q..P, A..;, Z../); a rejected clip is reported\n"
    "and skipped. Paths are stored absolute. With --prepare, a plain PATH that\n"
    "is a video or a picture but no clip is prepared as 'velvamix-tool prepare'\n"
    "does (--fit as there, copies in $XDG_DATA_HOME/velvamix/clips) and its\n"
    "copy placed instead.\n"
    "\n"
    "OUT.kmp is never replaced: the command fails when it exists.\n"
    "Exit status: 0 when every clip was placed, 1 when a clip was rejected or\n"
    "found no free key (the file is written all the same) or the file could\n"
    "not be written.\n";

// Tick times are rounded down: at 60 ticks per second, ticks 0 to 3 run at 0, 16, 33 and 50 ms, so
// a take's event at 20 ms goes before tick 2. Single digits are key names, which is why decimal
// codes start at 10. A raw picture takes 320 x 240 x 2 = 153600 bytes. Ctrl+C, signal 2, exits
// with 130 and SIGTERM, signal 15, with 143. The default of 60 and the 10 s for a relay are also
// RENDER_FPS and LIVE_LIMIT in tool_stream.cpp.
constexpr std::string_view RENDER_USAGE =
    "usage: velvamix-tool render --keymap FILE.kmp --events FILE --frames N\n"
    "                            [--fps F] [--format rgb565|rgb555]\n"
    "                            [--raw OUT] [--video OUT]\n"
    "       velvamix-tool render --take FILE [--frames N] [--fps F] [--no-sound]\n"
    "                            [...]\n"
    "       velvamix-tool render --take FILE --video rtmp://|srt://|udp://...\n"
    "                            [--size WxH] [--fps F] [--no-sound]\n"
    "\n"
    "Plays a scripted performance without a display, frame tick by frame tick,\n"
    "exactly as the instrument would in full screen.\n"
    "\n"
    "  --keymap FILE.kmp   the keymap, loaded as the editor's Open loads it\n"
    "  --events FILE       the key changes, one a line: 'FRAME down KEY' or\n"
    "                      'FRAME up KEY'; '#' starts a comment. KEY is a DIK\n"
    "                      name without DIK_ (Q, LCONTROL, F1, SPACE, 1, ...) or\n"
    "                      a code 0..255 in decimal (10 and up) or hex (0x1D).\n"
    "                      The events of frame k reach the keyboard before tick\n"
    "                      k; more than 20 in one frame overflow its buffer.\n"
    "  --take FILE         a kept take in place of --keymap and --events: its\n"
    "                      clips form the keymap, its starting state is restored\n"
    "                      before tick 0, and an event at t ms goes before the\n"
    "                      first tick whose clock is at least t\n"
    "  --frames N          number of frame ticks (k = 0 .. N-1); with --take the\n"
    "                      default runs to one second after its last event,\n"
    "                      says first how long that is, and is refused beyond\n"
    "                      24 hours\n"
    "  --fps F             ticks per second, 1..1000 (default 60; a stream's is\n"
    "                      its chosen rate): tick k runs at floor(k*1000/F) ms\n"
    "                      of the program clock\n"
    "  --format FMT        pixel format of the display, rgb565 (default) or rgb555\n"
    "  --raw OUT           the N pictures back to back, 320x240 16-bit\n"
    "                      little-endian pixels, top row first, as mixed\n"
    "  --video OUT         the pictures as a video file; lossless FFV1 unless the\n"
    "                      file's container cannot hold it (then its default\n"
    "                      codec, e.g. H.264 for .mp4); a take's video carries\n"
    "                      the sound recorded with it, from its first tick and\n"
    "                      as long as the pictures (FLAC in .mkv, AAC in .mp4,\n"
    "                      Opus in .webm). A sound that is missing or damaged\n"
    "                      leaves the pictures, with a warning\n"
    "  --video ADDRESS     an rtmp://host/app/key, srt://host:port or\n"
    "                      udp://host:port address: the render goes out live,\n"
    "                      each picture at its time from the first, as H.264\n"
    "                      (and a take's sound as AAC) in FLV for RTMP, MPEG-TS\n"
    "                      otherwise, at the size, rate and bitrate chosen in\n"
    "                      the editor's stream dialog (640x480, 30 fps,\n"
    "                      2500 kbit/s unless changed)\n"
    "  --size WxH          a stream's size, 320x240, 640x480 or 1280x960: the\n"
    "                      pictures enlarged by whole pixels\n"
    "  --no-sound          a take's video without its sound\n"
    "\n"
    "At least one of --raw and --video is needed. Output files are replaced only\n"
    "once completely written; a device or a named pipe is written into (a pipe\n"
    "needs its reader first), and OUT '-' is standard output. A video into a\n"
    "pipe streams, in Matroska unless its container streams. A progress bar\n"
    "shows on a terminal. Ctrl+C, SIGTERM or SIGHUP stop at the next frame\n"
    "(a second one at once), remove what was half written and exit 128 + the\n"
    "signal's number.\n"
    "\n"
    "A stream starts once its relay takes it (it is tried again for up to 10 s),\n"
    "comes back after losing the relay, and ends with one line that sums it up;\n"
    "an address is only ever shown with its stream key as ****. It exits 1 when\n"
    "the address cannot work or the stream never went live.\n";

// The sample line shows the precision runTempoCommand prints, one digit for the tempo and three
// for the first beat. The 3 s and the range of 85 to 180 BPM also stand in the reasons given by
// estimateSoundFileTempo, so these have to change together.
constexpr std::string_view TEMPO_USAGE =
    "usage: velvamix-tool tempo AUDIO...\n"
    "\n"
    "Runs the instrument's analysis of the sound heard on each sound file FFmpeg\n"
    "decodes (its first audio stream, mixed to mono) and prints one line per\n"
    "file:\n"
    "  AUDIO: 128.0 BPM, first beat 0.112 s\n"
    "  failed AUDIO: REASON   (cannot be read, no sound, too short to tell a\n"
    "                         tempo (under 3 s), no steady beat)\n"
    "The tempo is the one between 85 and 180 BPM a musician would name for\n"
    "steady music; the first beat is the time from the file's start of the\n"
    "first beat heard. The output is the same in every language.\n"
    "\n"
    "Exit status: 0 when every file has a tempo, 1 otherwise.\n";

}  // namespace

// Compares the whole name, with case and spaces counting, so the order of the tests does not
// matter: "keymap show" does not match "keymap". A new subcommand needs a line here as well as in
// runTool, or its --help shows the tool's own text.
std::string_view usageText(std::string_view subcommand) {
  if (subcommand == "check") return CHECK_USAGE;
  if (subcommand == "thumbnail") return THUMBNAIL_USAGE;
  if (subcommand == "keymap") return KEYMAP_USAGE;
  if (subcommand == "keymap show") return KEYMAP_SHOW_USAGE;
  if (subcommand == "keymap make") return KEYMAP_MAKE_USAGE;
  if (subcommand == "render") return RENDER_USAGE;
  if (subcommand == "prepare") return PREPARE_USAGE;
  if (subcommand == "tempo") return TEMPO_USAGE;
  // Reached for "" and also for a name that matches nothing; an unknown name is not an error here,
  // since runTool has already refused it.
  return TOOL_USAGE;
}
