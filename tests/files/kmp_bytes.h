#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Builds keymap file images byte by byte, independently of the writer.
struct KmpBytes {
  std::vector<uint8_t> bytes{'V', 'L', 'X', 'K', 'E', 'Y', '_', 'v', '0', '1'};

  KmpBytes& bank(uint8_t number, uint8_t count) {
    bytes.push_back(number);
    bytes.push_back(count);
    return *this;
  }
  KmpBytes& u32(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
    return *this;
  }
  KmpBytes& raw(const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
  }
  // One entry whose length counts the path and its NUL.
  KmpBytes& entry(uint8_t index, const std::string& path, uint32_t reserved = 0) {
    bytes.push_back(index);
    u32(reserved).u32(static_cast<uint32_t>(path.size() + 1)).raw(path);
    bytes.push_back(0);
    return *this;
  }
  // Empty records for banks from..11.
  KmpBytes& emptyBanks(int from) {
    for (int b = from; b < 12; ++b) bank(static_cast<uint8_t>(b), 0);
    return *this;
  }
};
