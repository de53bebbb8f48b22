/*
 * Shows windows, hides them and stops following them, and checks both the state and the changes
 * reported on the way. GTK maps windows from the main loop, so the test spins it before it reads
 * the state.
 */
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include "shell/app/WindowVisibility.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"

namespace velmora::app {
namespace {

using namespace std::chrono_literals;

TEST(WindowVisibility, FollowsWhetherAnyFollowedWindowIsOnScreen) {
  ASSERT_TRUE(testsupport::ensureGtk()) << "no display";
  std::vector<bool> changes;
  WindowVisibility visibility([&changes](bool shown) { changes.push_back(shown); });
  auto first = std::make_unique<Gtk::Window>();
  auto second = std::make_unique<Gtk::Window>();
  visibility.follow(*first);
  visibility.follow(*second);
  EXPECT_FALSE(visibility.isShown());

  first->present();
  second->present();
  ASSERT_TRUE(testsupport::spinUntil([&] { return visibility.isShown(); }));
  // One window hidden: the other still shows.
  first->set_visible(false);
  // No change is expected, so there is nothing to wait for; the fixed time lets a wrong one
  // arrive.
  testsupport::spinFor(100ms);
  EXPECT_TRUE(visibility.isShown());
  // The last shown window is hidden too.
  second->set_visible(false);
  ASSERT_TRUE(testsupport::spinUntil([&] { return !visibility.isShown(); }));
  first->present();
  ASSERT_TRUE(testsupport::spinUntil([&] { return visibility.isShown(); }));
  visibility.forget(*first);
  EXPECT_FALSE(visibility.isShown());
  // Only changes of the whole are reported: showing the second window and hiding the first add no
  // entry.
  EXPECT_EQ(changes, (std::vector<bool>{true, false, true, false}));
  visibility.forget(*second);
}

}  // namespace
}  // namespace velmora::app
