/*
 * Installs the tool's services before the keymap is built, as the order of the members demands,
 * and drops the keymap while those services are still in force.
 */
#include "tool_environment.h"

#include "perform/keymap.h"
#include "platform/clip_preparer.h"
#include "platform/video_encoder.h"
#include "platform/video_stream.h"

ToolEnvironment::ToolEnvironment(platform::ClipBackend* clips)
    : services_(platform::servicesWith(
          {.clips = clips,
           .clipPreparer = &toolClipPreparer(),
           .videoEncoders = &toolVideoEncoderBackend(),
           .onsets = &toolOnsetDetectorBackend(),
           .audioFiles = &toolAudioFileDecoder()})),
      keymap_(std::make_unique<Keymap>()) {
  keymap_->installPresets();
}

ToolEnvironment::~ToolEnvironment() {
  keymap_.reset();
}
