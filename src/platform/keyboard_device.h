#pragma once
#include <cstdint>
#include <memory>

#include "platform/handles.h"

namespace platform {

// One buffered key change: dwOfs is the key's DIK code (low byte used),
// bit 0x80 of dwData set means the key went down.
struct KeyEventRecord {
  uint32_t dwOfs = 0;
  uint32_t dwData = 0;
  uint32_t dwTimeStamp = 0;
  uint32_t dwSequence = 0;
};
static_assert(sizeof(KeyEventRecord) == 16);

constexpr uint32_t KEY_DOWN_BIT = 0x80;

// Result codes of the input layer: negative means failure.
constexpr int INPUT_OK = 0;
constexpr int INPUT_BUFFER_OVERFLOW = 1;      // records delivered, later ones were lost
constexpr int INPUT_ERR_GENERIC = -1;         // a set-up step the backend could not do
constexpr int INPUT_ERR_NOT_ACQUIRED = -2;    // read before acquire, or after focus loss
constexpr int INPUT_ERR_INPUT_LOST = -3;      // first read after the device was unacquired
constexpr int INPUT_ERR_OTHER_HAS_FOCUS = -4; // acquire while the window is not in front
constexpr int INPUT_ERR_NOT_BUFFERED = -5;    // read without a buffer size set
constexpr int INPUT_ERR_INVALID = -6;         // bad argument, or data format not set

constexpr uint32_t INPUT_VERSION = 0x0300;

// Cooperative level flags.
constexpr uint32_t COOP_EXCLUSIVE = 1;
constexpr uint32_t COOP_NONEXCLUSIVE = 2;
constexpr uint32_t COOP_FOREGROUND = 4;
constexpr uint32_t COOP_BACKGROUND = 8;

inline bool inputSucceeded(int result) { return result >= 0; }

// The system keyboard as a buffered device. Contract (what callers rely on):
// - Records arrive in the order the keys changed, one per key-down or key-up
//   (auto-repeat never makes a record), dwOfs holding the DIK code.
// - Records are buffered only while the device is acquired, and it can only
//   be acquired while its window has the keyboard focus (foreground level).
//   Losing the focus unacquires it and drops what was buffered; keys struck
//   meanwhile are never delivered. After that the next read reports
//   INPUT_ERR_INPUT_LOST, later ones INPUT_ERR_NOT_ACQUIRED, until an acquire
//   succeeds.
// - A full buffer keeps the records it holds; later ones are lost and the
//   next read reports INPUT_BUFFER_OVERFLOW with the kept records.
class KeyboardDevice {
 public:
  virtual ~KeyboardDevice() = default;
  // Selects the standard keyboard format (256 one-byte key states).
  virtual int setDataFormat() = 0;
  virtual int setCooperativeLevel(WindowHandle window, uint32_t flags) = 0;
  // The number of records the device keeps between two reads.
  virtual int setBufferSize(uint32_t records) = 0;
  virtual int acquire() = 0;
  virtual int unacquire() = 0;
  // Moves up to count buffered records into buffer, oldest first; count
  // receives the number written. INPUT_OK or INPUT_BUFFER_OVERFLOW on
  // success (count 0 when nothing happened); a failure writes nothing.
  virtual int getDeviceData(KeyEventRecord* buffer, uint32_t& count, uint32_t flags) = 0;
  // A key change from another source of the instrument (a MIDI controller),
  // buffered by the same rules as a physical one: only while acquired, and
  // lost with an overflow when the buffer is full. Returns whether it was
  // kept. A device without a buffer of its own keeps nothing.
  virtual bool addKeyChange(uint8_t /*dik*/, bool /*down*/, uint32_t /*timeStampMs*/) { return false; }
  // How many more records fit before the next one overflows.
  virtual uint32_t freeRecords() const { return 0; }
};

// The input object a device is created from.
class InputSystem {
 public:
  virtual ~InputSystem() = default;
  // The system keyboard; out is left empty on failure.
  virtual int createKeyboard(std::unique_ptr<KeyboardDevice>& out) = 0;
};

// Where input systems come from: SDL in the program, the in-memory
// keyboard in tests and tools.
class InputBackend {
 public:
  virtual ~InputBackend() = default;
  virtual int createInputSystem(InstanceHandle instance, uint32_t version,
                                std::unique_ptr<InputSystem>& out) = 0;
};

// An input backend whose keys the program strikes itself (offline renders):
// each call is one physical key change of its keyboard, delivered by the
// device's rules (focus, buffer size, overflow).
class ScriptedInputBackend : public InputBackend {
 public:
  virtual void keyDown(uint8_t dik) = 0;
  virtual void keyUp(uint8_t dik) = 0;
};

}  // namespace platform
