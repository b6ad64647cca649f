#pragma once
#include <memory>

#include "platform/services.h"

class Keymap;

// What the tool's commands work with, set up as at start-up but without
// windows or skins: a keymap of its own (presets installed; files/keymap_file.h
// reads and writes it), the clip backend given and the tool's video encoders
// in force, the FFmpeg preparer, FFmpeg's sound file decoder, its stream
// connector (a take streamed to a relay) and aubio's
// onset detection. The backends are given back when the
// environment goes.
class ToolEnvironment {
 public:
  explicit ToolEnvironment(platform::ClipBackend* clips);
  virtual ~ToolEnvironment();
  ToolEnvironment(const ToolEnvironment&) = delete;
  ToolEnvironment& operator=(const ToolEnvironment&) = delete;

  Keymap& keymap() { return *keymap_; }

 private:
  platform::ScopedServices services_;
  std::unique_ptr<Keymap> keymap_;
};

// The clip backend of the tool: FFmpeg (never null).
platform::ClipBackend& toolClipBackend();
// The preparer of videos into clips: FFmpeg (never null).
platform::ClipPreparer& toolClipPreparer();
// The video encoders of the tool: FFmpeg (never null).
platform::VideoEncoderBackend& toolVideoEncoderBackend();
// The sound files of the tool: FFmpeg (never null).
platform::AudioFileDecoder& toolAudioFileDecoder();
// The onset detection of the tool: aubio (never null).
platform::OnsetDetectorBackend& toolOnsetDetectorBackend();
