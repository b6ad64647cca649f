/*
 * Builds the whole WAV file in memory, header first and then the samples, and writes it in one go.
 */
#include "wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace {

// Appends the low bytes, least significant first: 44100 in 4 bytes becomes 44 AC 00 00.
void put(std::string& bytes, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(char((value >> (8 * i)) & 0xFF));
}

}  // namespace

bool writeWavFile(const std::string& path, const std::vector<float>& samples, int sampleRate) {
  const auto dataBytes = uint32_t(samples.size() * 2);
  std::string bytes = "RIFF";
  // 36 counts the header bytes after this field: 4 + 24 + 8.
  put(bytes, 36 + dataBytes, 4);
  bytes += "WAVEfmt ";
  put(bytes, 16, 4);
  put(bytes, 1, 2);  // PCM
  put(bytes, 1, 2);  // mono
  put(bytes, uint32_t(sampleRate), 4);
  put(bytes, uint32_t(sampleRate) * 2, 4);
  put(bytes, 2, 2);
  put(bytes, 16, 2);
  bytes += "data";
  put(bytes, dataBytes, 4);
  for (float sample : samples) {
    const auto value = int16_t(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
    put(bytes, uint16_t(value), 2);
  }
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  // A failed open or write leaves the stream failed, so this covers both.
  return bool(out.flush());
}
