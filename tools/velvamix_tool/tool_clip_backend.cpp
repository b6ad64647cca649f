/*
 * Chooses the concrete backends behind the tool's platform interfaces, so that the commands name
 * only the interfaces and a backend is exchanged here.
 */
#include "backends/aubio/aubio_onset_detector.h"
#include "backends/ffmpeg/ffmpeg_audio_file_decoder.h"
#include "backends/ffmpeg/ffmpeg_clip_backend.h"
#include "backends/ffmpeg/ffmpeg_clip_preparer.h"
#include "backends/ffmpeg/ffmpeg_video_encoder_backend.h"
#include "tool_environment.h"

platform::ClipBackend& toolClipBackend() { return *platform::ffmpeg::ffmpegClipBackend(); }

platform::ClipPreparer& toolClipPreparer() { return *platform::ffmpeg::ffmpegClipPreparer(); }

platform::VideoEncoderBackend& toolVideoEncoderBackend() { return *platform::ffmpeg::ffmpegVideoEncoderBackend(); }

platform::AudioFileDecoder& toolAudioFileDecoder() { return *platform::ffmpeg::ffmpegAudioFileDecoder(); }

platform::OnsetDetectorBackend& toolOnsetDetectorBackend() {
  // Built on the first call and kept until the program ends, so the reference returned stays valid
  // between calls.
  static platform::aubio::AubioOnsetDetectorBackend backend;
  return backend;
}
