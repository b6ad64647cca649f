#pragma once
#include <gtest/gtest.h>

#include "backends/headless/memory_keyboard.h"
#include "keymap_fixture.h"
#include "perform/midi_map.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "support/memory_midi.h"
#include "support/recording_window.h"

// A performance's keymap with the in-memory keyboard and MIDI input, on a
// manual clock, ticking as the frame tick does: the keymap's poll. A test's
// SetUp readies the keymap, then starts the performance with startPerforming.
class PerformingKeymapTest : public KeymapTest {
 protected:
  void startPerforming(const MidiMap& map) {
    keymap.clock = &clock;
    keymap.openKeyboard(&instance, &window, &keys);
    keymap.openMidi(midi, map);
  }
  void TearDown() override {
    keymap.closeMidi();
    keymap.closeKeyboard();
    KeymapTest::TearDown();
  }
  void tick(int32_t atMs) {
    clock.ms = atMs;
    keymap.poll();
  }

  platform::ManualClock clock;
  platform::memory::MemoryInputBackend keys;
  platform::memory::MemoryMidiInput midi;
  platform::memory::RecordingWindow window;
  int instance = 0;
  platform::ScopedServices clocked{platform::servicesWith({.programClock = &clock})};
};
