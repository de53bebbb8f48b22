#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/pages/tests/gui/StoppedProcesses.hpp"
#include "tests/endtoend/Program.hpp"
#include "tests/support/AccessibleTree.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/PrivateSecretService.hpp"
#include "tests/support/TestServer.hpp"

// A tab whose page's web process ends shows that the page stopped working, and the program's log
// says why the process ended, so that a user's report of a stopped page can be followed.
namespace velmora {
namespace {

using namespace std::chrono_literals;
using testsupport::spinUntil;

bool hears(const Program& program, const std::string& bus, const std::string& name) {
  const auto tree = testsupport::readAccessibleTree(program.pid(), bus);
  if (!tree) return false;
  for (const auto& node : *tree)
    if (node.name == name) return true;
  return false;
}

TEST(ProcessEndsEndToEnd, ACrashedPageShowsThatItStoppedAndTheLogSaysWhy) {
  testsupport::PrivateSecretService keyring;
  ASSERT_TRUE(keyring.ready()) << "the private Secret Service did not start";
  base::testing::TemporaryFolder home;
  testsupport::TestServer server;
  server.page("/page", "<title>Alive</title><p>a page");
  const auto log = home / "velmora.log";

  Program program(home.path(), keyring.address(), log, {server.url("/page")});
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(spinUntil([&] { return hears(program, keyring.address(), "Alive"); }, 60s)) << fileText(log);
  std::vector<int> processes;
  ASSERT_TRUE(spinUntil([&] { return !(processes = pages::testing::webProcesses(program.pid())).empty(); }, 30s));

  // The machine ends the page's process as a fault in the engine would.
  for (int pid : processes) ::kill(pid, SIGKILL);
  EXPECT_TRUE(spinUntil([&] { return hears(program, keyring.address(), "This page stopped working"); }, 30s))
      << fileText(log);
  EXPECT_TRUE(spinUntil([&] { return logHas(log, "A page's web process ended: it crashed (process "); }, 10s))
      << fileText(log);
}

}  // namespace
}  // namespace velmora
