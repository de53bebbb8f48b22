/*
 * Starts the built program and waits for two log lines, the core's version and one opened window,
 * in either order.
 */
#include <gtest/gtest.h>

#include "tests/gui/RunningApp.hpp"

namespace {

using velmora::testsupport::RunningApp;

TEST(AppLaunch, ChecksTheCoreAndOpensItsFirstWindow) {
  RunningApp app(VELMORA_APP_PATH);
  ASSERT_TRUE(app.started());
  EXPECT_TRUE(app.waitForLine("launch: core 0.1.0", std::chrono::seconds(60))) << app.log();
  EXPECT_TRUE(app.waitForLine("opened 1 windows", std::chrono::seconds(90))) << app.log();
}

}  // namespace
