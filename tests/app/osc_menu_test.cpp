#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/osc_choice.h"
#include "app_fixture.h"
#include "platform/window_messages.h"
#include "resources/commands.h"
#include "support/memory_osc.h"
#include "support/memory_settings.h"

namespace {

using Settings = std::map<std::string, std::string>;

// Counts the listens, so a command that changes nothing can be seen not to
// restart the server (a restart forgets its subscribers).
class CountingOscServer : public platform::memory::MemoryOscServer {
 public:
  std::string listen(int port, platform::OscReach reach) override {
    ++listens;
    return MemoryOscServer::listen(port, reach);
  }
  int listens = 0;
};

// The editor with an OSC server and settings in memory, listening at the
// start as the remembered choice (or the command line over it) says.
class OscMenuTest : public AppFixture {
 protected:
  void start(const OscChoice& choice) {
    scoped = std::make_unique<platform::ScopedServices>(platform::servicesWith({.osc = &osc, .settings = &settings}));
    startEditor();
    g_app->listenForOsc(choice);
    osc.listens = 0;
  }
  void start() { start(readOscChoice()); }

  void TearDown() override {
    g_app.reset();
    scoped.reset();
    AppFixture::TearDown();
  }

  platform::OscMenu menu() {
    platform::OscMenu state;
    platform::MessageParams params;
    params.oscMenu = &state;
    send(platform::WM_INITOSCMENU, params);
    return state;
  }

  CountingOscServer osc;
  platform::memory::MemorySettings settings;
  std::unique_ptr<platform::ScopedServices> scoped;
};

TEST_F(OscMenuTest, ListenIsOffUntilClickedAndEachClickIsRememberedAndTakesEffect) {
  start();
  platform::OscMenu shown = menu();
  EXPECT_FALSE(shown.on);
  EXPECT_FALSE(shown.listening);
  EXPECT_EQ(shown.port, DEFAULT_OSC_PORT);
  EXPECT_FALSE(shown.network);
  EXPECT_EQ(shown.problem, "");
  EXPECT_FALSE(osc.listening());

  command(CMD_OSC_LISTEN);
  EXPECT_TRUE(osc.listening());
  EXPECT_EQ(osc.port(), DEFAULT_OSC_PORT);
  EXPECT_EQ(osc.reach(), platform::OscReach::Local);
  EXPECT_EQ(settings.values, (Settings{{"osc/on", "1"}, {"osc/port", "7770"}, {"osc/reach", "local"}}));
  shown = menu();
  EXPECT_TRUE(shown.on);
  EXPECT_TRUE(shown.listening);

  command(CMD_OSC_LISTEN);
  EXPECT_FALSE(osc.listening());
  EXPECT_EQ(settings.values["osc/on"], "0");
  EXPECT_FALSE(menu().on);
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(OscMenuTest, TheReachMovesTheListeningServerAndIsRemembered) {
  start();
  command(CMD_OSC_LISTEN);
  command(CMD_OSC_NETWORK);
  EXPECT_TRUE(osc.listening());
  EXPECT_EQ(osc.reach(), platform::OscReach::Network);
  EXPECT_EQ(settings.values["osc/reach"], "network");
  EXPECT_TRUE(menu().network);
  // Choosing the reach in force again leaves the server and its subscribers be.
  osc.listens = 0;
  command(CMD_OSC_NETWORK);
  EXPECT_EQ(osc.listens, 0);

  command(CMD_OSC_LOCAL);
  EXPECT_EQ(osc.reach(), platform::OscReach::Local);
  EXPECT_EQ(settings.values["osc/reach"], "local");
  EXPECT_FALSE(menu().network);
  // Chosen while off: remembered, and nothing listens.
  command(CMD_OSC_LISTEN);
  command(CMD_OSC_NETWORK);
  EXPECT_FALSE(osc.listening());
  EXPECT_EQ(settings.values["osc/reach"], "network");
  EXPECT_TRUE(menu().network);
}

struct PortCase {
  const char* name;
  std::optional<int> typed;  // nothing: the dialog is cancelled
  int listenedOn;            // the port listened on afterwards
  const char* remembered;    // "": nothing written
};

void PrintTo(const PortCase& c, std::ostream* out) { *out << c.name; }

class PortChange : public OscMenuTest, public ::testing::WithParamInterface<PortCase> {};

TEST_P(PortChange, AsksForANumberAndListensThereAtOnce) {
  start(OscChoice{.on = true, .port = 7770});
  dialogs.answerNumber(GetParam().typed);
  command(CMD_OSC_PORT);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  const auto& asked = dialogs.shown[0];
  EXPECT_EQ(asked.kind, platform::memory::ScriptedDialogs::Kind::NUMBER);
  EXPECT_EQ(asked.initial, 7770);
  EXPECT_EQ(asked.lowest, 1);
  EXPECT_EQ(asked.highest, 65535);
  EXPECT_TRUE(osc.listening());
  EXPECT_EQ(osc.port(), GetParam().listenedOn);
  EXPECT_EQ(menu().port, GetParam().listenedOn);
  EXPECT_EQ(osc.listens, GetParam().listenedOn != 7770 ? 1 : 0);
  const auto port = settings.values.find("osc/port");
  EXPECT_EQ(port == settings.values.end() ? "" : port->second, GetParam().remembered);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PortChange,
    ::testing::Values(PortCase{"typed", 9000, 9000, "9000"}, PortCase{"highest", 65535, 65535, "65535"},
                      PortCase{"cancelled", std::nullopt, 7770, ""}, PortCase{"sameAgain", 7770, 7770, "7770"},
                      // A dialog that let these through is not believed.
                      PortCase{"zero", 0, 7770, ""}, PortCase{"pastTheLast", 65536, 7770, ""}),
    [](const ::testing::TestParamInfo<PortCase>& info) { return std::string(info.param.name); });

TEST_F(OscMenuTest, APortInUseIsShownUntilAListenSucceeds) {
  osc.portsInUse = {7770};
  start();
  command(CMD_OSC_LISTEN);
  platform::OscMenu shown = menu();
  EXPECT_TRUE(shown.on);
  EXPECT_FALSE(shown.listening);
  EXPECT_EQ(shown.problem, "OSC: port 7770 is in use");
  // The same choice again tries again, once the other program let go.
  osc.portsInUse.clear();
  command(CMD_OSC_LOCAL);
  shown = menu();
  EXPECT_TRUE(shown.listening);
  EXPECT_EQ(shown.problem, "");

  osc.portsInUse = {7771};
  dialogs.answerNumber(7771);
  command(CMD_OSC_PORT);
  EXPECT_EQ(menu().problem, "OSC: port 7771 is in use");
  // Turned off, nothing is wrong any more.
  command(CMD_OSC_LISTEN);
  shown = menu();
  EXPECT_FALSE(shown.on);
  EXPECT_EQ(shown.problem, "");
}

TEST_F(OscMenuTest, ACommandRemembersOnlyWhatItChangedOverTheRunsOptions) {
  settings.values = {{"osc/on", "0"}, {"osc/port", "7780"}, {"osc/reach", "local"}};
  // As --osc-port 9000 --osc-network start it.
  start(runOscChoice(readOscChoice(), 9000, true));
  platform::OscMenu shown = menu();
  EXPECT_TRUE(shown.on);
  EXPECT_EQ(shown.port, 9000);
  EXPECT_TRUE(shown.network);

  command(CMD_OSC_LISTEN);
  EXPECT_FALSE(osc.listening());
  command(CMD_OSC_LISTEN);
  // This run's port and reach still hold, and only listening is remembered.
  EXPECT_EQ(osc.port(), 9000);
  EXPECT_EQ(osc.reach(), platform::OscReach::Network);
  EXPECT_EQ(settings.values, (Settings{{"osc/on", "1"}, {"osc/port", "7780"}, {"osc/reach", "local"}}));
}

TEST_F(OscMenuTest, WithoutAServerTheMenuSaysNothingListens) {
  scoped = std::make_unique<platform::ScopedServices>(platform::servicesWith({.settings = &settings}));
  startEditor();
  command(CMD_OSC_LISTEN);
  const platform::OscMenu shown = menu();
  EXPECT_TRUE(shown.on);
  EXPECT_FALSE(shown.listening);
  EXPECT_EQ(settings.values["osc/on"], "1");
}

}  // namespace
