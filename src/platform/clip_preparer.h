#pragma once
#include <functional>
#include <string>

namespace platform {

// Turns any video into a clip the instrument plays: the first video stream,
// upright, at a constant frame rate, shaped to 320x240, as MJPEG in AVI.
// A still picture (PNG, JPEG, BMP, WebP) becomes a clip of that one picture;
// an animated one (APNG, GIF, WebP) keeps all its pictures. The copy records
// the source's absolute path (VideoStream::sourcePath reads it back).
// Backed by FFmpeg (backends/ffmpeg) or by a stand-in for tests
// (tests/support).

// How a picture of another shape becomes 320x240.
enum class ClipFit {
  FILL,     // scaled to cover, the middle kept (the default)
  FIT,      // scaled to fit inside, black bars
  STRETCH,  // scaled to 320x240 whatever its shape
};

// "fill", "fit", "stretch"; the parse gives false for any other text.
const char* clipFitName(ClipFit fit);
bool parseClipFit(const std::string& text, ClipFit& fit);

// The JPEG quantiser scale of the copies, as ffmpeg's -q:v: 1 the finest,
// 31 the coarsest.
constexpr int PREPARE_QUALITY_MIN = 1;
constexpr int PREPARE_QUALITY_MAX = 31;
constexpr int PREPARE_QUALITY_DEFAULT = 3;

struct PrepareSettings {
  ClipFit fit = ClipFit::FILL;
  int quality = PREPARE_QUALITY_DEFAULT;
};

enum class PrepareStatus {
  PREPARED,      // outputPath holds the whole copy
  NOT_A_VIDEO,   // cannot be opened, or holds no video stream
  DAMAGED,       // opens, but no picture decodes
  UNSUPPORTED,   // a known kind the backend cannot decode
  TOO_LARGE,     // the picture is over the backend's safety limit
  WRITE_FAILED,  // the copy could not be written (full disk, no folder)
  CANCELLED,     // progress said stop
};

struct PrepareResult {
  PrepareStatus status = PrepareStatus::NOT_A_VIDEO;
  std::string reason;  // for the user, English, empty when PREPARED
  // The pictures written; a damaged source gives those that decode.
  long long frames = 0;
};

// Called with the fraction done (0..1), from the thread that prepares;
// returning false stops the preparation.
using PrepareProgress = std::function<bool(double fraction)>;

class ClipPreparer {
 public:
  virtual ~ClipPreparer() = default;
  // Writes the copy of source to outputPath (created or truncated; the
  // caller removes it unless PREPARED). Safe to call from any one thread at
  // a time; shows nothing.
  virtual PrepareResult prepare(const std::string& source, const std::string& outputPath,
                                const PrepareSettings& settings, const PrepareProgress& progress) = 0;
};

}  // namespace platform
