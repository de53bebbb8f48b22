#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "shell/platform/EndSignals.hpp"

namespace velmora::platform {
namespace {

// Runs the main context until `done` or a bounded number of turns has passed.
template <class Done>
bool iterateUntil(Done done) {
  for (int turns = 0; turns < 10000 && !done(); ++turns) g_main_context_iteration(nullptr, FALSE);
  return done();
}

void (*handlerOf(int signal))(int) {
  struct sigaction now {};
  sigaction(signal, nullptr, &now);
  return now.sa_handler;
}

// Each signal the system ends a run with reaches the program on its main loop, by name, as often as
// it comes; once the object goes, the signal's default action is back.
TEST(EndSignalsTest, EachEndingSignalRunsTheEndingOnTheMainLoopAndItsDefaultComesBackAfterwards) {
  ASSERT_EQ(EndSignals::caught().size(), 3U);
  for (const EndSignals::Caught& signal : EndSignals::caught()) {
    std::vector<std::string> heard;
    {
      EndSignals signals([&](std::string_view name) { heard.emplace_back(name); });
      ASSERT_EQ(std::raise(signal.number), 0);
      // Nothing runs inside the signal handler itself.
      EXPECT_TRUE(heard.empty());
      ASSERT_TRUE(iterateUntil([&] { return heard.size() == 1; })) << signal.name;
      EXPECT_EQ(heard.front(), signal.name);
      // A second one while the first ending runs is caught too, never the default's end.
      ASSERT_EQ(std::raise(signal.number), 0);
      ASSERT_TRUE(iterateUntil([&] { return heard.size() == 2; })) << signal.name;
    }
    EXPECT_EQ(handlerOf(signal.number), SIG_DFL) << signal.name;
  }
}

}  // namespace
}  // namespace velmora::platform
