/*
 * Records a performance's sound beside its take. openPerformanceSound picks the capture,
 * startSoundRecording attaches a recorder to it, and finishSoundRecording detaches it and either
 * gives the file to the take or discards it; they have to run in that order. performanceSound_
 * only points at the capture in use, while performanceCapture_ owns one just when it was opened
 * for this performance.
 */
#include <chrono>
#include <cstdio>
#include <string>

#include "app/application.h"
#include "app/beat_sources.h"
#include "app/sound_capture.h"
#include "platform/audio_capture.h"
#include "platform/services.h"
#include "platform/sound_file_writer.h"
#include "takes/sound_recorder.h"
#include "takes/take_archive.h"

namespace {

// The take's sound file: named as the take would be now, beside the takes.
std::string soundFilePath(const std::string& folder, const std::string& keymapName) {
  const auto now = std::chrono::system_clock::now();
  const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  return folder + "/" + takeSoundFileName(seconds, keymapName);
}

}  // namespace

SoundCapture* Application::openPerformanceSound() {
  // The music's capture, when it is heard; otherwise the chosen input's, for
  // this performance.
  SoundCapture* capture = tempoSource == TempoSource::AUDIO && beatSources ? beatSources->soundCapture() : nullptr;
  // A capture already running for the music is used even when no audio input is chosen;
  // noAudioInput only prevents opening another.
  if (!capture && !noAudioInput) {
    std::string error;
    performanceCapture_ = SoundCapture::open(audioInput, error);
    if (!performanceCapture_)
      std::fprintf(stderr, "velvamix: the audio input%s%s cannot be recorded: %s\n", audioInput.empty() ? "" : " ",
                   audioInput.c_str(), error.c_str());
    capture = performanceCapture_.get();
  }
  performanceSound_ = capture;
  return capture;
}

// Needs both a way to write sound files and the take archive, whose folder the file goes into.
bool Application::canRecordSound() const { return platform::services().soundFileWriters && takes; }

void Application::startSoundRecording(const std::string& keymapName) {
  SoundCapture* capture = performanceSound_;
  if (!capture || !canRecordSound()) return;
  const platform::AudioCapture& device = capture->capture();
  // The recorder takes its rate and channels from the open device, so it has to be made after the
  // capture.
  soundRecorder_ = std::make_unique<SoundRecorder>(platform::services().soundFileWriters->createWriter(),
                                                   soundFilePath(takes->folder(), keymapName), device.sampleRate(),
                                                   device.channels(), device.bufferDelayUs());
  // Attached last, when the recorder is complete, because blocks can reach it from here on.
  capture->setRecorder(soundRecorder_.get());
}

void Application::finishSoundRecording(Take* take) {
  // No block reaches the recorder once it is detached.
  if (performanceSound_) performanceSound_->setRecorder(nullptr);
  performanceSound_ = nullptr;
  // Closes only a capture opened for this performance. The music's capture belongs to beatSources
  // and goes on feeding the tempo.
  performanceCapture_.reset();
  if (!soundRecorder_) return;
  // The result goes into the take itself, so this has to run before the take is shared as const. A
  // null take means none was kept.
  if (take)
    take->sound = soundRecorder_->finish(take->start.clockMs);
  else
    soundRecorder_->discard();
  // Asked after finish or discard, so the count covers the whole recording, and before the
  // recorder is destroyed.
  if (const uint64_t dropped = soundRecorder_->droppedBlocks())
    std::fprintf(stderr, "velvamix: %llu blocks of sound came faster than they could be written: silence in their place\n",
                 static_cast<unsigned long long>(dropped));
  soundRecorder_.reset();
}
