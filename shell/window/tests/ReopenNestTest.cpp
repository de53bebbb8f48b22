/*
 * Checks where a reopened tab goes: to the Nest it was closed in while that still exists,
 * otherwise to the fallback, here HOME. An empty ID falls back even when the exists flag is true.
 */
#include <gtest/gtest.h>

#include "shell/window/ReopenNest.hpp"

namespace velmora::window {
namespace {

TEST(ReopenNest, AClosedTabComesBackInItsOwnNestWhileThatNestIsKept) {
  struct Case {
    const char* closedIn;
    bool exists;
    const char* expected;
  };
  const Case cases[] = {
      {"WORK", true, "WORK"},
      {"WORK", false, "HOME"},  // deleted meanwhile
      {"HOME", true, "HOME"},
      {"", true, "HOME"},  // a record without a Nest
  };
  for (const Case& c : cases) EXPECT_EQ(reopenNestID(c.closedIn, c.exists, "HOME"), c.expected) << c.closedIn;
}

}  // namespace
}  // namespace velmora::window
