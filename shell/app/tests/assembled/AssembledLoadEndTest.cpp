#include <signal.h>
#include <unistd.h>

#include <fstream>

#include "shell/app/tests/assembled/AssembledAppFixture.hpp"
#include "shell/memory/ProcessTree.hpp"

namespace velmora::app::testing {
namespace {

using namespace std::chrono_literals;

// Every load ends as the user can see it, also when the engine's own processes fail it.
using AssembledLoadEndTest = AssembledApp;

// The program's network processes (the engine starts one and starts it again when it went away).
std::vector<std::int32_t> networkProcesses() {
  auto [read, failure] = memory::ProcessTree("/proc", ::geteuid()).measure(::getpid(), {});
  std::vector<std::int32_t> found;
  for (const auto& process : read.processes) {
    std::string name;
    std::getline(std::ifstream("/proc/" + std::to_string(process.pid) + "/comm"), name);
    if (name.starts_with("WebKitNetwork")) found.push_back(process.pid);
  }
  return found;
}

// A page whose network process goes away while the server still holds its answer: the engine fails
// the load inside the web process, and the tab shows the error page with "Try again" at once, not
// "loading" until its time limit.
TEST_F(AssembledLoadEndTest, ALoadWhoseNetworkProcessWentAwayEndsOnTheErrorPage) {
  window::BrowserWindowController& window = *front();
  server_.slow("/held", 60s, "<title>held</title><p>held");
  window.model().openAddress(*browser::Url::parse(server_.url("/held")), browser::TabChoice::newTab);
  const browser::TabRef tab = window.model().activeTab();
  ASSERT_TRUE(testsupport::spinUntil([&] { return !server_.requests("/held").empty(); }, 20s))
      << "the request never reached the server";
  const std::vector<std::int32_t> network = networkProcesses();
  ASSERT_FALSE(network.empty());
  for (std::int32_t pid : network) ::kill(pid, SIGKILL);

  EXPECT_TRUE(testsupport::spinUntil([&] { return tab->error.peek().has_value(); }))
      << "no error page after the network process went away";
  EXPECT_FALSE(tab->page.peek().isLoading) << "the tab still says it is loading";
}

}  // namespace
}  // namespace velmora::app::testing
