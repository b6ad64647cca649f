#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class AudioBeatTracker;
class LiveStream;
class SoundRecorder;
namespace platform {
class AudioCapture;
struct AudioBlock;
}  // namespace platform

// One capture of a device in its own format (at most stereo), shared by what
// listens to it: the beat tracker, which hears a mono mix, the recorder of
// the performance's sound and the performance's live stream, which gets it
// as 16-bit samples. Each may be attached or not; once set to null, it hears
// no other block. Made and used on the UI thread;
// the blocks arrive on the capture's.
class SoundCapture {
 public:
  static constexpr int MAX_CHANNELS = 2;

  // nullptr with error set when the sound system in force cannot capture
  // device ("" the default).
  static std::unique_ptr<SoundCapture> open(const std::string& device, std::string& error);
  explicit SoundCapture(std::string device);  // not capturing yet: use open
  ~SoundCapture();  // stops the capture before anything it fed goes
  SoundCapture(const SoundCapture&) = delete;
  SoundCapture& operator=(const SoundCapture&) = delete;

  const std::string& device() const { return device_; }
  platform::AudioCapture& capture() const { return *capture_; }
  // The tracker hears the sound at trackerRate (linearly resampled).
  void setTracker(AudioBeatTracker* tracker, int trackerRate);
  void setRecorder(SoundRecorder* recorder);
  // The stream is offered each block at the program-clock time it was heard
  // (it never waits: what it cannot queue it drops and counts).
  void setStream(LiveStream* stream);

 private:
  void take(const platform::AudioBlock& block);
  void offerToStream(const platform::AudioBlock& block);

  const std::string device_;
  std::mutex mutex_;
  AudioBeatTracker* tracker_ = nullptr;
  SoundRecorder* recorder_ = nullptr;
  LiveStream* stream_ = nullptr;
  int trackerRate_ = 0;
  // The capture's thread's: the mono mix, and its resampling for the
  // tracker (the position of the next sample it hears, in samples from the
  // block's first; the last sample of the block before).
  std::vector<float> mono_;
  std::vector<float> resampled_;
  std::vector<int16_t> streamed_;
  double phase_ = 0.0;
  float last_ = 0.0f;
  std::unique_ptr<platform::AudioCapture> capture_;
};
