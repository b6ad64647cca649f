#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "clips/clip_player.h"
#include "perform/dik_codes.h"
#include "perform/keymap.h"
#include "platform/services.h"
#include "platform/video_stream.h"

// Records every clip the players try to open; every open fails, so a player
// exists but delivers no frames.
class RecordingClipBackend : public platform::ClipBackend {
 public:
  std::unique_ptr<platform::VideoStream> openStream(const std::string& path) override {
    opened.push_back(path);
    return nullptr;
  }
  std::vector<std::string> opened;
};

// A keymap with its presets installed, as the application creates it.
class KeymapTest : public ::testing::Test {
 protected:
  void SetUp() override { keymap.installPresets(); }

  KeySlot* slot(uint8_t code) { return keymap.slotAt(code); }
  KeySlot* slotIn(int bank, uint8_t code) { return keymap.slots[bank][code].get(); }

  void down(uint8_t code) { keymap.keyDown(code); }
  void up(uint8_t code) { keymap.keyUp(code); }
  void tap(uint8_t code) {
    down(code);
    up(code);
  }

  // Puts a clip on a key of a bank without changing the current bank.
  void clipOn(int bank, uint8_t code, const std::string& path) {
    const int shown = keymap.currentBank;
    keymap.currentBank = bank;
    keymap.assignClip(code, path);
    keymap.currentBank = shown;
  }

  std::vector<uint8_t> layers() const {
    return std::vector<uint8_t>(keymap.layerList.begin(), keymap.layerList.begin() + keymap.layerCount);
  }
  std::vector<uint8_t> effects() const {
    return std::vector<uint8_t>(keymap.effectList.begin(), keymap.effectList.begin() + keymap.effectCount);
  }

  // Both lists contiguous, zero past their counts, positions recorded, and
  // only listed slots of the current bank playing, each with a player.
  void expectConsistent() {
    for (int i = static_cast<int>(keymap.layerCount); i < KEY_LIST_SIZE; ++i) EXPECT_EQ(keymap.layerList[i], 0) << i;
    for (int i = static_cast<int>(keymap.effectCount); i < KEY_LIST_SIZE; ++i) EXPECT_EQ(keymap.effectList[i], 0) << i;
    for (uint32_t i = 0; i < keymap.layerCount; ++i) {
      KeySlot* s = slot(keymap.layerList[i]);
      ASSERT_NE(s, nullptr) << i;
      EXPECT_TRUE(s->playing);
      EXPECT_EQ(s->layerPos, static_cast<int32_t>(i));
    }
    for (uint32_t i = 0; i < keymap.effectCount; ++i) {
      KeySlot* s = slot(keymap.effectList[i]);
      ASSERT_NE(s, nullptr) << i;
      EXPECT_EQ(s->effectPos, static_cast<int32_t>(i));
    }
    int playing = 0;
    for (int b = 0; b < BANK_COUNT; ++b) {
      for (auto& s : keymap.slots[b]) {
        if (!s || !s->playing) continue;
        ++playing;
        EXPECT_EQ(b, keymap.currentBank);
        EXPECT_NE(s->player, nullptr);
      }
    }
    EXPECT_EQ(playing, static_cast<int>(keymap.layerCount));
  }

  int playersAlive() const {
    int n = 0;
    for (auto& bank : keymap.slots)
      for (auto& s : bank)
        if (s && s->player) ++n;
    return n;
  }

  RecordingClipBackend backend;
  Keymap keymap;
  platform::ScopedServices installed{platform::servicesWith({.clips = &backend})};
};
