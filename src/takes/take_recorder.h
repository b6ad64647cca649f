#pragma once
#include <cstdint>
#include <string>

#include "perform/key_record_taps.h"
#include "takes/take.h"

class Keymap;

// Keeps a performance as a take while it runs: the keymap's clips and state
// when it began, then every key record the keymap's poll hands on, stamped
// with its tick's time, and the beat of each tick where it changed. Nothing
// is written anywhere; the frame tick only appends to vectors reserved ahead.
class TakeRecorder : public KeyRecordListener {
 public:
  TakeRecorder() = default;
  ~TakeRecorder() override = default;
  TakeRecorder(const TakeRecorder&) = delete;
  TakeRecorder& operator=(const TakeRecorder&) = delete;

  // A new take of keymap from its present state, dropping any unfinished one;
  // the mixer's counters and the sync options are the stage's.
  void begin(const Keymap& keymap, const std::string& keymapName, uint32_t alternateCounter, bool strobeToggle,
             const SyncOptions& sync);
  bool recording() const { return recording_; }

  // Once per tick, before its records, with the program clock.
  void tick(int32_t nowMs) override;
  void record(bool down, uint8_t code) override;
  // Keeps the tick's beat when it differs from the last one kept (a clock
  // that does not run as BeatState{}).
  void beat(const BeatState& state) override;

  // Ends the take. false (and nothing kept) when no key record came.
  bool finish(Take& out);

 private:
  Take take_;
  bool recording_ = false;
  bool ticked_ = false;
  int32_t tickMs_ = 0;  // the present tick, from the first one
  BeatState beat_;      // the beat in force, as last kept
};
