#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A block of captured sound: count frames of channels samples each,
// interleaved, in -1..1 at the rate the capture was opened with (count
// samples of a mono capture), and the moment (microseconds of the program
// clock) its first sample was heard: when the block arrived, less the
// device's buffering.
struct AudioBlock {
  const float* samples = nullptr;
  size_t count = 0;
  int64_t heardUs = 0;
  int channels = 1;
  // Set on the last block of a capture in the device's own format whose
  // device failed or went away: why, in English. No block follows it; its
  // count may be 0.
  const char* endReason = nullptr;
};

// A running capture; destroying it stops it, and no block is delivered
// after the destructor returns.
class AudioCapture {
 public:
  virtual ~AudioCapture() = default;
  virtual int sampleRate() const = 0;
  // Samples in each frame of a block: 1 but for openNative's captures.
  virtual int channels() const { return 1; }
  // True, from any thread, once the device of a capture in its own format
  // failed or went away (the block with endReason was handed over).
  virtual bool ended() const { return false; }
  // How long a sample waits in the device's buffer before it is delivered.
  virtual int64_t bufferDelayUs() const = 0;
  // Blocks the sink could not take in time (the backend never waits for it).
  virtual uint64_t droppedBlocks() const = 0;
};

// Sound input from the system's capture devices. Contract:
// - Blocks go to the sink on the backend's own thread; the sink must not
//   block (it copies into a bounded queue of its own).
// - Where there is no sound system or no capture device the list is empty
//   and reason says why; the program runs as before.
class AudioCaptureBackend {
 public:
  virtual ~AudioCaptureBackend() = default;
  // The capture devices the sound system shows, by name; empty, with reason
  // set, when there are none.
  virtual std::vector<std::string> captureDevices(std::string& reason) = 0;
  // Starts capturing from device ("" is the system's default) at about
  // sampleRate; nullptr with error set when it cannot.
  // A device that fails or goes away meanwhile gives silence.
  virtual std::unique_ptr<AudioCapture> open(const std::string& device, int sampleRate,
                                             std::function<void(const AudioBlock&)> sink, std::string& error) = 0;
  // Starts capturing from device ("" the default) as it gives its sound, to
  // record it: at the device's own rate and with its channels, at most
  // maxChannels (1 or 2; more are mixed down). A device that fails or goes
  // away ends the capture with a block carrying endReason. nullptr with
  // error set when it cannot, and where the backend offers no such capture.
  virtual std::unique_ptr<AudioCapture> openNative(const std::string& /*device*/, int /*maxChannels*/,
                                                   std::function<void(const AudioBlock&)> /*sink*/,
                                                   std::string& error) {
    error = "this sound system cannot capture in the device's own format";
    return nullptr;
  }
};

}  // namespace platform
