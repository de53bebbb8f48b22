/*
 * Ends a running program through the keyboard, each step waiting on the one before: windows logged
 * as open, keyboard taken, keys pressed, process gone.
 */
#include "tests/endtoend/QuitWithKeys.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>

#include "tests/endtoend/QuitKeys.hpp"
#include "tests/support/MainLoop.hpp"

namespace velmora {

using namespace std::chrono_literals;

void quitWithKeys(Program& program, const std::filesystem::path& log) {
  const std::regex opened("opened [0-9]+ windows");
  ASSERT_TRUE(testsupport::spinUntil([&] { return std::regex_search(fileText(log), opened); }, 60s)) << fileText(log);
  // The first window takes the keyboard a moment after it is shown.
  ASSERT_TRUE(testsupport::spinUntil(newWindowTakesKeys)) << "no window took the keyboard";
  ASSERT_TRUE(pressQuitKeys());
  // The exit status may be read only after the process has ended, so this wait must succeed first.
  ASSERT_TRUE(program.waitForExit(20s)) << fileText(log);
  EXPECT_EQ(program.status(), 0);
}

}  // namespace velmora
