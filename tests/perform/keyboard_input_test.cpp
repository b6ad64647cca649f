/*
 * Tests how KeyboardInput sets up a buffered keyboard, reads its records and recovers from
 * failures, and how the keymap's poll() turns those records into key actions. A simulated input
 * backend plays the keyboard: tests strike keys, take the focus away or make a chosen step fail,
 * then read. The order of these calls matters, since a key reaches the buffer only while the
 * keyboard is acquired and a read empties what it delivers. The last tests go through
 * openKeyboard(), poll() and closeKeyboard() instead of a keyboard of their own.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "../app/display_fixture.h"
#include "perform/dik_codes.h"
#include "perform/keyboard_input.h"
#include "platform/services.h"

using platform::memory::InputStep;
using platform::KeyEventRecord;

namespace {

class KeyboardFixture : public DisplayFixture {
 protected:
  // Reads what one poll would read.
  std::vector<KeyEventRecord> read(KeyboardInput& keyboard) {
    std::array<KeyEventRecord, INPUT_BUFFER_SIZE> records{};
    // The count returned tells how many records are valid; the rest of the array stays zeroed and
    // is cut off.
    int n = keyboard.readEvents(records.data(), INPUT_BUFFER_SIZE);
    return std::vector<KeyEventRecord>(records.begin(), records.begin() + n);
  }
};

// One step of init() that fails, and what must be left afterwards. Objects made before the failing
// step are kept rather than released.
struct InitRow {
  InputStep failing;
  int result;
  bool hasSystem;
  bool hasDevice;
  int laterReads;  // records a later read delivers after one key press
};

void PrintTo(const InitRow& row, std::ostream* out) { *out << static_cast<int>(row.failing); }

class KeyboardInitTest : public KeyboardFixture, public ::testing::WithParamInterface<InitRow> {};

TEST_P(KeyboardInitTest, AFailedStepStopsInitAndLeavesWhatWasMade) {
  const InitRow& row = GetParam();
  input.failStep(row.failing);
  KeyboardInput keyboard;
  EXPECT_EQ(keyboard.init(&instanceTag, &window), row.result);
  EXPECT_EQ(static_cast<bool>(keyboard.directInput), row.hasSystem);
  EXPECT_EQ(static_cast<bool>(keyboard.device), row.hasDevice);
  // The failure is lifted before any key is struck, so what the reads deliver depends only on the
  // state init() left behind.
  input.failStep(row.failing, false);
  input.keyDown(DIK_A);
  // A keyboard that failed to be acquired tries again at its first read.
  read(keyboard);
  input.keyDown(DIK_B);
  // The first read's result is dropped. After a failed acquire that read acquires the keyboard, so
  // only B counts here; keyboards that failed at another step stay silent.
  EXPECT_EQ(static_cast<int>(read(keyboard).size()), row.laterReads);
}

std::string initRowName(const ::testing::TestParamInfo<InitRow>& info) {
  // Indexed by the step's enum value, so this list must keep the order of InputStep.
  const char* names[] = {"CreateSystem", "CreateKeyboard", "SetDataFormat", "SetCooperativeLevel",
                         "SetBufferSize", "Acquire", "Read"};
  return names[static_cast<int>(info.param.failing)];
}

// The system exists once CreateSystem has passed and the device once CreateKeyboard has. Only a
// failed acquire can be made good later. A failed buffer size is the one case where init() reports
// success and reads still deliver nothing.
INSTANTIATE_TEST_SUITE_P(Steps, KeyboardInitTest,
                         ::testing::Values(InitRow{InputStep::CreateSystem, 0, false, false, 0},
                                           InitRow{InputStep::CreateKeyboard, 0, true, false, 0},
                                           InitRow{InputStep::SetDataFormat, 0, true, true, 0},
                                           InitRow{InputStep::SetCooperativeLevel, 0, true, true, 0},
                                           // the buffer size is not looked at; unbuffered reads fail
                                           InitRow{InputStep::SetBufferSize, 1, true, true, 0},
                                           InitRow{InputStep::Acquire, 0, true, true, 1}),
                         initRowName);

TEST_F(KeyboardFixture, AFailedReadDeliversNothingForThatFrameAndTriesToAcquireAgain) {
  KeyboardInput keyboard;
  keyboard.init(&instanceTag, &window);
  input.keyDown(DIK_A);
  input.failStep(InputStep::Read);
  // Counted after init(), which acquires too, so the difference is due to the failing read alone.
  int acquires = input.calls(InputStep::Acquire);
  EXPECT_TRUE(read(keyboard).empty());
  EXPECT_EQ(input.calls(InputStep::Acquire), acquires + 1);
  input.failStep(InputStep::Read, false);
  EXPECT_EQ(read(keyboard).size(), 1u);  // still buffered: only that frame's read failed
}

TEST_F(KeyboardFixture, InitAsksForABufferedForegroundKeyboard) {
  KeyboardInput keyboard;
  ASSERT_EQ(keyboard.init(&instanceTag, &window), 1);
  EXPECT_EQ(input.lastInstance(), &instanceTag);
  EXPECT_EQ(input.lastVersion(), 0x0300u);
  ASSERT_NE(input.keyboard(), nullptr);
  EXPECT_EQ(input.keyboard()->window(), &window);
  // init() already acquires the keyboard, so keys struck before the first read are not lost.
  EXPECT_TRUE(input.keyboard()->acquired());
}

TEST_F(KeyboardFixture, WithoutABackendInitFailsAndReadsDeliverNothing) {
  platform::Services withoutInput = platform::services();
  // Only the input service is taken out; the copy keeps the others. It has to be installed before
  // init() asks for a backend.
  withoutInput.input = nullptr;
  platform::ScopedServices installed(withoutInput);
  KeyboardInput keyboard;
  EXPECT_EQ(keyboard.init(&instanceTag, &window), 0);
  // Reading with neither system nor device must be harmless and give zero records.
  EXPECT_TRUE(read(keyboard).empty());
}

TEST_F(KeyboardFixture, RecordsComeInOrderWithTheirDirection) {
  KeyboardInput keyboard;
  keyboard.init(&instanceTag, &window);
  input.keyDown(DIK_Q);
  input.keyDown(DIK_LSHIFT);
  input.keyUp(DIK_Q);
  auto records = read(keyboard);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].dwOfs, DIK_Q);
  // Bit 0x80 of dwData is set for a press and clear for a release; dwOfs carries the key code.
  EXPECT_EQ(records[0].dwData & 0x80, 0x80u);
  EXPECT_EQ(records[1].dwOfs, DIK_LSHIFT);
  EXPECT_EQ(records[2].dwOfs, DIK_Q);
  EXPECT_EQ(records[2].dwData & 0x80, 0u);
  // Only the order of the sequence numbers is relied on, not their values or that they are
  // consecutive.
  EXPECT_LT(records[0].dwSequence, records[2].dwSequence);
  // The first read took all three records, so none may be delivered twice.
  EXPECT_TRUE(read(keyboard).empty());
}

TEST_F(KeyboardFixture, OverflowKeepsTheFirstTwentyInOrderAndLosesTheRest) {
  KeyboardInput keyboard;
  keyboard.init(&instanceTag, &window);
  // 15 presses and 15 releases make 30 records for a buffer that keeps 20, so the last five keys
  // are lost whole.
  for (int i = 0; i < 15; ++i) {
    input.keyDown(static_cast<uint8_t>(DIK_Q + i % 10));
    input.keyUp(static_cast<uint8_t>(DIK_Q + i % 10));
  }
  auto records = read(keyboard);
  ASSERT_EQ(records.size(), 20u);
  for (int i = 0; i < 20; ++i) {
    // Records come in pairs: record 13 is key 13 / 2 = 6 counted from Q, and as 13 is odd it is
    // the release.
    EXPECT_EQ(records[i].dwOfs, static_cast<uint32_t>(DIK_Q + (i / 2) % 10)) << i;
    EXPECT_EQ(records[i].dwData & 0x80, i % 2 == 0 ? 0x80u : 0u) << i;
  }
  EXPECT_TRUE(read(keyboard).empty());
  input.keyDown(DIK_A);  // the buffer works normally again
  EXPECT_EQ(read(keyboard).size(), 1u);
}

TEST_F(KeyboardFixture, AfterFocusReturnsTheFirstReadReacquiresAndBackgroundKeysAreNeverDelivered) {
  KeyboardInput keyboard;
  keyboard.init(&instanceTag, &window);
  input.keyDown(DIK_Q);  // struck, then the window goes to the background before the tick
  input.setFocus(false);
  input.keyUp(DIK_Q);
  input.keyDown(DIK_W);
  // The press of Q was buffered before the focus went, yet it is lost with the rest.
  EXPECT_TRUE(read(keyboard).empty());
  EXPECT_TRUE(read(keyboard).empty());  // still in the background: acquiring fails
  EXPECT_FALSE(input.keyboard()->acquired());

  input.setFocus(true);
  input.keyDown(DIK_E);  // not acquired yet: lost too
  // This read finds the keyboard not acquired, acquires it and delivers nothing; input flows from
  // the next one on.
  EXPECT_TRUE(read(keyboard).empty());
  EXPECT_TRUE(input.keyboard()->acquired());
  input.keyUp(DIK_W);
  auto records = read(keyboard);
  // The release of W arrives although its press was never delivered, so whoever takes the records
  // must cope with a key-up without a key-down.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].dwOfs, DIK_W);
  EXPECT_EQ(records[0].dwData & 0x80, 0u);
}

TEST_F(KeyboardFixture, PollHandsEachRecordToKeyDownOrKeyUpInOrder) {
  keymap().openKeyboard(g_instance, g_mainWindow);
  ASSERT_TRUE(keymap().keyboard);
  // Delete (strobe) and Page Up (vertical mirror) down, Delete up: one poll.
  input.keyDown(DIK_DELETE);
  input.keyDown(DIK_PRIOR);
  input.keyUp(DIK_DELETE);
  EXPECT_EQ(keymap().poll(), 1);
  std::array<int32_t, KEY_LIST_SIZE> values{};
  uint32_t count = 0;
  keymap().effectValues(count, values);
  // Strobe was switched on and off within the same poll, leaving the mirror alone. Handling the
  // release before the press would leave two effects.
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(values[0], FX_VFLIP);
  // Alt held picks the difference mode; an unknown code 0 changes nothing.
  input.keyDown(DIK_LMENU);
  input.keyDown(0);
  keymap().poll();
  EXPECT_EQ(keymap().blendMode, BLEND_DIFFERENCE);
  keymap().closeKeyboard();
  // Closing drops the keyboard object, and the counters show that device and system were each
  // destroyed once.
  EXPECT_FALSE(keymap().keyboard);
  EXPECT_EQ(input.keyboardsDestroyed(), 1);
  EXPECT_EQ(input.systemsDestroyed(), 1);
}

TEST_F(KeyboardFixture, PollWithoutAKeyboardDoesNothing) {
  // No keyboard was opened here; polling and closing both still report 1.
  EXPECT_EQ(keymap().poll(), 1);
  EXPECT_EQ(keymap().closeKeyboard(), 1);
}

TEST_F(KeyboardFixture, AKeyboardThatFailedStaysInPlaceAndDeliversNothing) {
  // Failing after the device exists, so the stand-in keyboard takes the keys.
  input.failStep(InputStep::SetCooperativeLevel);
  // openKeyboard() returns 1 even though setup failed, so its result does not tell whether keys
  // will arrive.
  EXPECT_EQ(keymap().openKeyboard(g_instance, g_mainWindow), 1);
  EXPECT_TRUE(keymap().keyboard);
  ASSERT_NE(input.keyboard(), nullptr);
  input.failStep(InputStep::SetCooperativeLevel, false);  // a later try would now succeed
  // Two ticks, because a keyboard that acquired itself at the first read would deliver only from
  // the second.
  for (int tick = 0; tick < 2; ++tick) {
    input.keyDown(DIK_DELETE);  // strobe
    input.keyDown(DIK_LMENU);   // difference mode
    EXPECT_EQ(keymap().poll(), 1);
  }
  // Neither the strobe nor the blend key got through, in contrast to a keyboard whose acquire
  // alone failed.
  EXPECT_EQ(keymap().effectCount, 0u);
  EXPECT_NE(keymap().blendMode, BLEND_DIFFERENCE);
}

}  // namespace
