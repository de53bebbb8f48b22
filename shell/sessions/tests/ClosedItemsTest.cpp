/*
 * Checks the list of closed tabs and windows as a stack with a limit: the newest item comes first,
 * and the oldest falls out.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/sessions/ClosedItems.hpp"

namespace velmora::sessions {
namespace {

namespace vi = velmora_interface;

// The number ends up in the address, so a test can tell which push an item came from.
ClosedTab tabAt(int number) {
  ClosedTab tab;
  tab.nest = "N1";
  tab.url = "https://example.com/" + std::to_string(number);
  return tab;
}

TEST(ClosedItemsTest, TheTwentyFirstPushDropsTheOldest) {
  ClosedItems closed;
  for (int number = 1; number <= 21; ++number) closed.push(tabAt(number));
  ASSERT_EQ(closed.items().size(), 20u);
  // Of pushes 1 to 21 the first is gone, so the items run from 21 at the front to 2 at the back.
  EXPECT_EQ(std::get<ClosedTab>(closed.items().front()).url, "https://example.com/21");
  EXPECT_EQ(std::get<ClosedTab>(closed.items().back()).url, "https://example.com/2");
}

TEST(ClosedItemsTest, TheNewestItemNamesTheCommandAndReopensFirst) {
  ClosedItems closed;
  EXPECT_EQ(closed.reopenTitle(), "Reopen closed tab");
  // With nothing closed the title still speaks of a tab, and taking an item gives nothing.
  EXPECT_FALSE(closed.takeNewest());

  closed.push(tabAt(1));
  closed.push(vi::SessionWindowRecord{});
  EXPECT_EQ(closed.reopenTitle(), "Reopen closed window");

  auto newest = closed.takeNewest();
  ASSERT_TRUE(newest);
  EXPECT_TRUE(std::holds_alternative<vi::SessionWindowRecord>(*newest));
  // Taking the window removed it, so the title follows the tab that is now newest.
  EXPECT_EQ(closed.reopenTitle(), "Reopen closed tab");
  auto next = closed.takeNewest();
  ASSERT_TRUE(next);
  EXPECT_EQ(std::get<ClosedTab>(*next).url, "https://example.com/1");
  EXPECT_TRUE(closed.empty());
}

}  // namespace
}  // namespace velmora::sessions
