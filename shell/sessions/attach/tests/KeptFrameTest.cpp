/*
 * Opens real windows from restored records and checks the frame that `keptFrame` reads back. Each
 * test sends a saved window through `firstWindows`, opens it with the resulting placement and
 * waits for the toolkit to give it a size before checking.
 */
#include <gtest/gtest.h>

#include "shell/sessions/FirstWindows.hpp"
#include "shell/sessions/attach/KeptFrame.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"

// A window restored maximized opens maximized with its size from before, and the session keeps
// both again; a window shown normally keeps its own size.
namespace velmora::sessions {
namespace {

using namespace std::chrono_literals;

// Carries the size and the maximized flag of a first window over into a window placement. The
// opened window is held in the fixture's `window_`, so the returned reference stays good after the
// call.
class KeptFrameTest : public window::testing::WindowFixture {
 protected:
  window::BrowserWindowController& openPlaced(const FirstWindow& first) {
    window::WindowPlacement placement;
    placement.size = window::WindowPlacement::Size{first.size.width, first.size.height};
    if (first.maximized) placement.state = window::WindowState::maximized;
    window_ = window::BrowserWindowController::open(nullptr, services_, window::WindowOpening::startPage(), placement);
    return *window_;
  }
};

TEST_F(KeptFrameTest, AWindowRestoredMaximizedOpensMaximizedAndIsKeptSoWithItsSizeFromBefore) {
  velmora_interface::RestoredWindow saved{0, 0, 1000, 700, "NEST", {}, {}, true};
  const auto first = firstWindows({saved}).front();
  ASSERT_TRUE(first.maximized);
  auto& window = openPlaced(first);
  // The width is 0 until the window is laid out, so the checks wait for it.
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.window().get_width() > 0; }));
  EXPECT_TRUE(window.window().is_maximized());
  int width = 0;
  int height = 0;
  // The default size is where `keptFrame` finds the size from before.
  window.window().get_default_size(width, height);
  EXPECT_EQ(width, 1000);
  EXPECT_EQ(height, 700);
  EXPECT_EQ(keptFrame(window.window()), (WindowFrame{0, 0, 1000, 700, true}));
}

TEST_F(KeptFrameTest, AWindowShownNormallyKeepsItsOwnSizeAndIsNotMaximized) {
  velmora_interface::RestoredWindow saved{0, 0, 900, 650, "NEST", {}, {}, false};
  auto& window = openPlaced(firstWindows({saved}).front());
  // Waits for the exact width, as `keptFrame` reads the size on screen for a normal window.
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.window().get_width() == 900; }));
  EXPECT_FALSE(window.window().is_maximized());
  EXPECT_EQ(keptFrame(window.window()), (WindowFrame{0, 0, 900, 650, false}));
}

}  // namespace
}  // namespace velmora::sessions
