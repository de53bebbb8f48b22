#include <gtest/gtest.h>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "tests/endtoend/Program.hpp"
#include "tests/endtoend/ProgramActions.hpp"
#include "tests/endtoend/ScreenWindows.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/PrivateSecretService.hpp"
#include "tests/support/TestServer.hpp"

// The application's own commands as the running program offers them on the session bus, the way
// the desktop's menus reach them.
namespace velmora {
namespace {

using namespace std::chrono_literals;
using testsupport::spinUntil;

// The menu's "Connections" opens the program's one Connections window; "Check for updates…" is
// offered, and stays off in a build that has no update key (as this one has).
TEST(EndToEnd, TheConnectionsAndUpdateCommandsAreOffered) {
  testsupport::PrivateSecretService keyring;
  ASSERT_TRUE(keyring.ready()) << "the private Secret Service did not start";
  base::testing::TemporaryFolder home;
  testsupport::TestServer server;
  server.page("/one", "<title>One</title><p>one");
  const auto log = home / "velmora.log";

  Program program(home.path(), keyring.address(), log, {server.url("/one")});
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(spinUntil([&] { return server.hits("/one") >= 1; }, 60s)) << fileText(log);
  ProgramActions bus(keyring.address(), "/org/velmora/Velmora");
  ASSERT_TRUE(spinUntil([&] { return bus.enabled("show-connections").has_value(); }, 20s)) << fileText(log);
  EXPECT_EQ(bus.enabled("show-connections"), true);
  EXPECT_EQ(bus.enabled("check-for-updates"), false);

  ASSERT_TRUE(bus.activate("show-connections"));
  EXPECT_TRUE(spinUntil([] { return windowShown("Connections"); }, 20s)) << fileText(log);
}

}  // namespace
}  // namespace velmora
