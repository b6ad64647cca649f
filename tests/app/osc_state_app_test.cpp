#include <string>
#include <vector>

#include "app_fixture.h"
#include "backends/headless/memory_keyboard.h"
#include "perform/dik_codes.h"
#include "platform/services.h"
#include "resources/commands.h"
#include "support/memory_osc.h"

namespace {

// The editor with an OSC server in memory that one peer subscribed to.
class OscStateAppTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_EQ(osc.listen(7770, platform::OscReach::Local), "");
    osc.subscribers = 1;
  }
  // What was published since the last call, addresses without the state
  // folder, an int or the first string after each.
  std::vector<std::string> heard() {
    std::vector<std::string> out;
    for (const platform::OscMessage& m : osc.published) {
      std::string t = m.address.substr(m.address.rfind('/') + 1);
      for (const platform::OscArgument& a : m.arguments) t += ' ' + (a.type == 'i' ? std::to_string(a.i) : a.s);
      out.push_back(t);
    }
    osc.published.clear();
    return out;
  }

  platform::memory::MemoryOscServer osc;
  platform::ScopedServices oscServices{platform::servicesWith({.osc = &osc})};
};

TEST_F(OscStateAppTest, ASubscriberHearsThePerformanceStartItsKeysAndBanksAndItsEnd) {
  startEditor();
  g_app->keymap->assignClip(DIK_Q, "/clips/q.avi");
  g_app->keymap->currentBank = 1;
  g_app->keymap->assignClip(DIK_A, "/clips/a.avi");
  g_app->keymap->currentBank = 0;
  EXPECT_TRUE(heard().empty());  // the editor tells nothing

  command(CMD_MOTION);
  ASSERT_TRUE(g_app->fullScreen);
  const std::vector<std::string> start = heard();
  ASSERT_GE(start.size(), 3u);
  EXPECT_EQ(start[0], "performing 1");
  EXPECT_EQ(start[1], "bank 1");
  EXPECT_EQ(start[2], "layers");
  g_app->idle();
  EXPECT_TRUE(heard().empty());

  input.keyDown(DIK_Q);
  g_app->idle();
  EXPECT_EQ(heard(), (std::vector<std::string>{"layers Q"}));
  input.keyDown(DIK_F2);
  g_app->idle();
  EXPECT_EQ(heard(), (std::vector<std::string>{"bank 2", "layers"}));

  send(platform::WM_CLOSE);
  EXPECT_FALSE(g_app->fullScreen);
  EXPECT_EQ(heard(), (std::vector<std::string>{"performing 0"}));
}

}  // namespace
