#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio_capture.h"

namespace platform::memory {

// Capture devices that tests play sound into: the devices and the reason
// there are none are set by the test, every open is recorded, and deliver()
// hands samples to the sinks of the captures still open, as a backend's
// thread would (from whichever thread calls it).
class MemoryAudioCaptureBackend : public AudioCaptureBackend {
 public:
  struct Opened {
    std::string device;
    int sampleRate = 0;  // 0: the device's own (openNative)
    int maxChannels = 1;
  };

  std::vector<std::string> captureDevices(std::string& reason) override;
  std::unique_ptr<AudioCapture> open(const std::string& device, int sampleRate,
                                     std::function<void(const AudioBlock&)> sink, std::string& error) override;
  // At nativeRate, with nativeChannels (mixed down to maxChannels by the
  // test's care: it delivers what it means the capture to give).
  std::unique_ptr<AudioCapture> openNative(const std::string& device, int maxChannels,
                                           std::function<void(const AudioBlock&)> sink, std::string& error) override;

  // The samples, heard at heardUs of the program clock, to every open
  // capture: frames of channels interleaved samples (to captures of that
  // many channels).
  void deliver(const std::vector<float>& samples, int64_t heardUs, int channels = 1);
  // The device went away: the last block, with reason, to every open capture.
  void end(const char* reason, int64_t heardUs);
  size_t openCaptures() const;

  std::vector<std::string> devices;
  std::string noDevicesReason;
  // Set: open fails with this error.
  std::string openError;
  int actualRate = 0;  // 0: the rate asked for
  int nativeRate = 48000;
  int nativeChannels = 1;
  int64_t bufferDelayUs = 0;
  std::vector<Opened> opened;
  int listings = 0;  // captureDevices calls

 private:
  class Capture;
  mutable std::mutex mutex_;
  std::vector<Capture*> live_;
};

}  // namespace platform::memory
