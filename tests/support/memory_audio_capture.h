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
    int sampleRate = 0;
  };

  std::vector<std::string> captureDevices(std::string& reason) override;
  std::unique_ptr<AudioCapture> open(const std::string& device, int sampleRate,
                                     std::function<void(const AudioBlock&)> sink, std::string& error) override;

  // The samples, heard at heardUs of the program clock, to every open capture.
  void deliver(const std::vector<float>& samples, int64_t heardUs);
  size_t openCaptures() const;

  std::vector<std::string> devices;
  std::string noDevicesReason;
  // Set: open fails with this error.
  std::string openError;
  int actualRate = 0;  // 0: the rate asked for
  int64_t bufferDelayUs = 0;
  std::vector<Opened> opened;
  int listings = 0;  // captureDevices calls

 private:
  class Capture;
  mutable std::mutex mutex_;
  std::vector<Capture*> live_;
};

}  // namespace platform::memory
