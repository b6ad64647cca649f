#pragma once
#include <string>
#include <vector>

// Mono samples in -1..1 as a 16-bit PCM WAV file; false when it cannot be
// written.
bool writeWavFile(const std::string& path, const std::vector<float>& samples, int sampleRate);
