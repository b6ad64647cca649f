#pragma once
// Internal to the FFmpeg backend: where a sample lies in audio buffers.
extern "C" {
#include <libavutil/samplefmt.h>
}

#include <cstddef>
#include <cstdint>

namespace platform::ffmpeg {

// At most this many planes are addressed: the sound written is mono or
// stereo.
constexpr int MAX_SAMPLE_PLANES = 2;

// The planes of data (one per channel when format is planar, else one)
// moved on by offset samples, into at.
inline void planesAt(uint8_t* const* data, int offset, AVSampleFormat format, int channels,
                     uint8_t* (&at)[MAX_SAMPLE_PLANES]) {
  const bool planar = av_sample_fmt_is_planar(format) != 0;
  const size_t step = static_cast<size_t>(av_get_bytes_per_sample(format)) * (planar ? 1 : static_cast<size_t>(channels));
  const int planes = planar ? channels : 1;
  for (int i = 0; i < MAX_SAMPLE_PLANES; ++i)
    at[i] = i < planes ? data[i] + static_cast<size_t>(offset) * step : nullptr;
}

}  // namespace platform::ffmpeg
