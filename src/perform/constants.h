#pragma once
#include <cstdint>

// Sizes of the keymap and of the per-frame key lists.
constexpr int BANK_COUNT = 12;
constexpr int SLOT_TABLE_SIZE = 256;
constexpr int KEYS_PER_BANK = 40;
constexpr uint32_t MAX_LAYERS = 3;
constexpr int KEY_LIST_SIZE = 32;
constexpr uint8_t MAX_LEVEL = 31;
constexpr uint8_t DEFAULT_LEVEL = 15;
constexpr int INPUT_BUFFER_SIZE = 20;
