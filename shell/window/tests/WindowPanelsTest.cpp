/*
 * Checks how a window's panels exclude one another. A panel registers an owner address, a close
 * callback and whether it closes with the sidebar; its feature then reports opening and closing,
 * and WindowPanels calls back the open ones that have to go. The fixture plays two such features
 * and logs each close, so the tests can see which callbacks ran and in what order.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <string>

#include "shell/base/Follow.hpp"
#include "shell/window/WindowPanels.hpp"

namespace velmora::window {
namespace {

// Followers re-run one main-loop turn after a change.
void turn() {
  // FALSE makes the iteration return at once when nothing is ready, so the loop ends instead of
  // waiting for new events.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

// Two panels as the features hold them: a flag each, and the panels told when they open and close.
struct Fixture {
  WindowPanels panels;
  bool memoryOpen = false;
  bool downloadsOpen = false;
  std::string log;
  // Owners are told apart by address, not value: both are 0 and still distinct.
  const int memoryOwner = 0;
  const int downloadsOwner = 0;

  // The callbacks capture this, so a Fixture must stay where it was built and not be copied.
  Fixture() {
    panels.add(
        &memoryOwner, [this] { close(memoryOpen, &memoryOwner, "memory "); }, ClosesWithSidebar::yes);
    panels.add(
        &downloadsOwner, [this] { close(downloadsOpen, &downloadsOwner, "downloads "); }, ClosesWithSidebar::no);
  }
  void close(bool& flag, const void* owner, const char* name) {
    flag = false;
    // Without this report the panel would still count as open and be closed again by the next
    // closeAllBut.
    panels.closed(owner);
    log += name;
  }
  void openMemory() {
    // The others are closed before this panel reports itself open.
    panels.closeAllBut(&memoryOwner);
    memoryOpen = true;
    panels.opened(&memoryOwner);
  }
  void openDownloads() {
    panels.closeAllBut(&downloadsOwner);
    downloadsOpen = true;
    panels.opened(&downloadsOwner);
  }
};

TEST(WindowPanelsTest, OpeningOnePanelClosesTheOtherAndOnlyOpenPanelsAreClosed) {
  Fixture f;
  f.openMemory();
  EXPECT_EQ(f.log, "");
  f.openDownloads();
  EXPECT_EQ(f.log, "memory ");
  EXPECT_FALSE(f.memoryOpen);
  EXPECT_TRUE(f.downloadsOpen);
  f.panels.closeAllBut();
  EXPECT_EQ(f.log, "memory downloads ");
  // Nothing is open any more, so no callback runs and the log stays the same.
  f.panels.closeAllBut();
  EXPECT_EQ(f.log, "memory downloads ");
}

TEST(WindowPanelsTest, HidingTheSidebarClosesOnlyThePanelsThatBelongToIt) {
  Fixture f;
  f.openMemory();
  f.panels.sidebarHiding();
  EXPECT_FALSE(f.memoryOpen);
  f.openDownloads();
  f.panels.sidebarHiding();
  EXPECT_TRUE(f.downloadsOpen);
}

TEST(WindowPanelsTest, AnotherOpenPanelIsFollowedAndARemovedOwnerCountsAsClosed) {
  Fixture f;
  std::vector<bool> seen;
  auto follower = base::follow([&] { return f.panels.anyOpenBut(&f.memoryOwner); },
                               [&](bool other) { seen.push_back(other); }, base::FirstValue::skip);
  f.openMemory();
  turn();
  f.openDownloads();
  turn();
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(seen.back());
  EXPECT_TRUE(f.panels.anyOpenBut(&f.memoryOwner));
  EXPECT_FALSE(f.panels.anyOpenBut(&f.downloadsOwner));
  // Downloads is still open at this point. Removing its owner makes it count as closed without
  // running its callback, which is why the log ends with memory alone.
  f.panels.remove(&f.downloadsOwner);
  turn();
  EXPECT_FALSE(f.panels.anyOpenBut(&f.memoryOwner));
  EXPECT_FALSE(seen.back());
  f.panels.closeAllBut();
  EXPECT_EQ(f.log, "memory ");
}

}  // namespace
}  // namespace velmora::window
