/*
 * Checks the state messages that tell OSC subscribers what a performance is doing. The first test
 * calls oscStateChanges directly with a previous and a present set of values, where a null
 * previous one asks for everything. The fixture tests go the whole way: keys are struck, the
 * keymap polls, and OscState reads the keymap and publishes the differences to an in-memory
 * server. The messages are turned into short texts, so the expectations show both content and
 * order.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "beat/beat_clock.h"
#include "perform/osc_state.h"
#include "performing_keymap_fixture.h"
#include "support/memory_osc.h"

namespace {

// A message as the test writes it: the address without /velvamix/state/
// and the arguments joined ("bank 2", "layers Q 1", "tempo 128.5").
std::string text(const platform::OscMessage& m) {
  // Relies on the address starting with the prefix: substr throws for an address shorter than
  // that.
  std::string out = m.address.substr(std::string("/velvamix/state/").size());
  for (const platform::OscArgument& a : m.arguments) {
    out += ' ';
    if (a.type == 'i') out += std::to_string(a.i);
    if (a.type == 's') out += a.s;
    if (a.type == 'f') {
      // to_string writes six decimals, so the padding is cut: 128.500000 becomes 128.5. 90.000000
      // first becomes "90." and then loses its point as well.
      std::string f = std::to_string(a.f);
      f.erase(f.find_last_not_of('0') + 1);
      if (f.back() == '.') f.pop_back();
      out += f;
    }
  }
  return out;
}

std::vector<std::string> texts(const std::vector<platform::OscMessage>& messages) {
  std::vector<std::string> out;
  for (const auto& m : messages) out.push_back(text(m));
  return out;
}

// A running performance with no layers or effects set, the common start from which the tests make
// their changes.
OscStateValues playing() {
  OscStateValues v;
  v.performing = true;
  v.bank = 1;
  v.blend = "selfkey";
  v.level = 16;
  return v;
}

TEST(OscStateChanges, EverythingForANewcomerThenOnlyWhatChangedInTheStructsOrder) {
  OscStateValues all = playing();
  all.layers = {"Q", "SEMICOLON"};
  all.effects = {"negative"};
  all.tempo = 128.5F;
  EXPECT_EQ(texts(oscStateChanges(nullptr, all)),
            (std::vector<std::string>{"performing 1", "bank 1", "layers Q SEMICOLON", "effects negative",
                                      "blend selfkey", "level 16", "latch 0", "tempo 128.5"}));
  // With nothing changed there is nothing to send, not even the performing flag.
  EXPECT_TRUE(oscStateChanges(&all, all).empty());

  struct Row {
    const char* what;
    std::function<void(OscStateValues&)> change;
    std::vector<std::string> sent;
  };
  // Each row changes a copy of a state with layers Q and 1. An emptied list is still sent, as a
  // bare "layers", or listeners would keep showing the old keys. The tempo row sets tempo before
  // level yet expects level first, so the order does not follow the order of the changes.
  const Row rows[] = {
      {"a key", [](OscStateValues& v) { v.layers = {"Q"}; }, {"layers Q"}},
      {"the same keys in another order",
       [](OscStateValues& v) { v.layers = {"1", "Q"}; },
       {"layers 1 Q"}},
      {"the last key let go", [](OscStateValues& v) { v.layers.clear(); }, {"layers"}},
      {"bank and layers", [](OscStateValues& v) { v.bank = 3, v.layers.clear(); }, {"bank 3", "layers"}},
      {"level and tempo",
       [](OscStateValues& v) { v.tempo = 90.0F, v.level = 0; },
       {"level 0", "tempo 90"}},
      {"two effects", [](OscStateValues& v) { v.effects = {"strobe", "quad"}; }, {"effects strobe quad"}},
      {"blend and latch", [](OscStateValues& v) { v.blend = "crossfade", v.latch = true; }, {"blend crossfade", "latch 1"}},
      {"the end", [](OscStateValues& v) { v.performing = false; }, {"performing 0"}},
  };
  for (const Row& row : rows) {
    OscStateValues before = playing();
    before.layers = {"Q", "1"};
    OscStateValues now = before;
    row.change(now);
    EXPECT_EQ(texts(oscStateChanges(&before, now)), row.sent) << row.what;
  }
}

// The state as a performing keymap has it.
class OscStateTest : public PerformingKeymapTest {
 protected:
  void SetUp() override {
    KeymapTest::SetUp();
    clipOn(0, DIK_Q, "/clips/q.avi");
    clipOn(0, DIK_SEMICOLON, "/clips/semicolon.avi");
    // Gives the second bank a clip, so that F2 has a bank to switch to.
    clipOn(1, DIK_A, "/clips/a.avi");
    keymap.beatClock = &beatClock;
    startPerforming(MidiMap::defaults());
    ASSERT_EQ(osc.listen(7770, platform::OscReach::Local), "");
    // With no subscriber OscState publishes nothing, so the tests begin with one.
    osc.subscribers = 1;
  }
  // The keys struck, a tick, and what it published.
  std::vector<std::string> tickWith(int32_t atMs, const std::vector<uint8_t>& downs = {},
                                    const std::vector<uint8_t>& ups = {}) {
    for (uint8_t code : downs) keys.keyDown(code);
    for (uint8_t code : ups) keys.keyUp(code);
    tick(atMs);
    // Cleared after the keymap's poll and just before the state's tick, so the texts returned are
    // this tick's alone. The poll must come first, because the state is read off the keymap it has
    // updated.
    osc.published.clear();
    state.tick(keymap);
    return texts(osc.published);
  }

  BeatClock beatClock;
  platform::memory::MemoryOscServer osc;
  // Declared after osc, which it is built on: members are constructed in this order and destroyed
  // in reverse.
  OscState state{osc};
};

TEST_F(OscStateTest, KeysEffectsBanksAndLatchAreReadOffTheKeymap) {
  EXPECT_EQ(tickWith(0), (std::vector<std::string>{"performing 1", "bank 1", "layers", "effects", "blend selfkey",
                                                    "level " + std::to_string(DEFAULT_LEVEL), "latch 0", "tempo 0"}));
  EXPECT_TRUE(tickWith(16).empty());
  // Layer order, by render-script names.
  EXPECT_EQ(tickWith(33, {DIK_SEMICOLON}), (std::vector<std::string>{"layers SEMICOLON"}));
  // Q comes before SEMICOLON on the keyboard's top letter row but was struck later, so it is
  // listed after it.
  EXPECT_EQ(tickWith(50, {DIK_Q}), (std::vector<std::string>{"layers SEMICOLON Q"}));
  // Three keys held give two effects and a changed blend, since the blend is reported apart from
  // the effects.
  EXPECT_EQ(tickWith(66, {DIK_SPACE, DIK_LCONTROL, DIK_LMENU}),
            (std::vector<std::string>{"effects quad negative", "blend difference"}));
  EXPECT_EQ(tickWith(83, {DIK_UP}, {DIK_SPACE}), (std::vector<std::string>{"effects negative", "level " + std::to_string(DEFAULT_LEVEL + 1)}));
  EXPECT_EQ(tickWith(100, {}, {DIK_Q, DIK_SEMICOLON, DIK_LCONTROL, DIK_LMENU}),
            (std::vector<std::string>{"layers", "effects", "blend selfkey"}));
  EXPECT_EQ(tickWith(116, {DIK_CAPITAL}), (std::vector<std::string>{"latch 1"}));
  // The layers were already empty and latch stays on, so the bank is all that changes.
  EXPECT_EQ(tickWith(133, {DIK_F2}), (std::vector<std::string>{"bank 2"}));

  osc.published.clear();
  // Ending publishes by itself, without another tick.
  state.end();
  EXPECT_EQ(texts(osc.published), (std::vector<std::string>{"performing 0"}));
}

TEST_F(OscStateTest, ASubscriberJoiningOrSubscribingAgainHearsEverythingAtOnce) {
  tickWith(0, {DIK_Q});
  EXPECT_TRUE(tickWith(16).empty());
  osc.subscribers = 2;
  const std::vector<std::string> all = tickWith(33);
  // Eight is the full set, from performing to tempo, though nothing in the keymap has changed
  // since the last tick.
  ASSERT_EQ(all.size(), 8u);
  EXPECT_EQ(all[0], "performing 1");
  EXPECT_EQ(all[2], "layers Q");
  EXPECT_TRUE(tickWith(50).empty());
  // One of them subscribes again (restarted on the same port): the count
  // stays, and all of it goes out once more.
  ++osc.subscriptionsTaken;
  EXPECT_EQ(tickWith(55).size(), 8u);
  EXPECT_TRUE(tickWith(60).empty());
  // Without anyone listening nothing goes out, and nothing is owed after.
  osc.subscribers = 0;
  // Q is let go while nobody listens, so this change is not published.
  EXPECT_TRUE(tickWith(66, {}, {DIK_Q}).empty());
  osc.subscribers = 1;
  // The returning subscriber gets the full set, in which layers is third, and it shows the present
  // state without Q. Had just a difference been sent, at(2) would throw.
  EXPECT_EQ(tickWith(83).at(2), "layers");
}

TEST_F(OscStateTest, TheTempoInTenthsAndEachBeatsNumberInTheBar) {
  beatClock.setSource(TempoSource::TAP);
  tickWith(0);
  // Taps 500 ms apart: 120 BPM, a beat on each tap's grid.
  std::vector<std::string> sent;
  for (int32_t ms = 0; ms <= 1500; ms += 500) {
    // Taps are stamped in microseconds, ticks in milliseconds. The tick follows 1 ms after the
    // tap, so it already sees it.
    beatClock.tap(int64_t{ms} * 1000);
    for (const std::string& m : tickWith(ms + 1))
      if (m.rfind("tempo", 0) == 0) sent.push_back(m);
  }
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), "tempo 120") << ::testing::PrintToString(sent);
  // Four beats later, one message on each, counting round the bar.
  std::vector<std::string> beats;
  // Starts after the last tap's beat at 1500 and runs 2000 ms in frame-sized steps, so it passes
  // the beats at 2000, 2500, 3000 and 3500.
  for (int32_t ms = 1516; ms <= 3516; ms += 16) {
    for (const std::string& m : tickWith(ms))
      if (m.rfind("beat ", 0) == 0) beats.push_back(m);
  }
  ASSERT_EQ(beats.size(), 4u) << ::testing::PrintToString(beats);
  for (size_t i = 1; i < beats.size(); ++i) {
    const int before = beats[i - 1].back() - '0';
    const int now = beats[i].back() - '0';
    // Beats run from 1 to 4 and start over: after 2 comes 2 % 4 + 1 = 3, after 4 comes 4 % 4 + 1 =
    // 1. Which number comes first is left open.
    EXPECT_EQ(now, before % 4 + 1) << ::testing::PrintToString(beats);
  }
  beatClock.setSource(TempoSource::OFF);
  // Switching the source off is itself a change of tempo, sent once as 0.
  EXPECT_EQ(tickWith(3533), (std::vector<std::string>{"tempo 0"}));
  EXPECT_TRUE(tickWith(4100).empty());  // and no beats without a clock
}

}  // namespace
