/*
 * Checks that clearing the history also empties the list of closed items and reports one change,
 * but only when the store's clear succeeds.
 */
#include <gtest/gtest.h>

#include "shell/base/Clock.hpp"
#include "shell/history/tests/FakeHistoryStore.hpp"
#include "shell/run/HistoryClearing.hpp"

namespace velmora::run {
namespace {

TEST(HistoryClearing, ClearingHistoryForgetsTheRecentlyClosedTabsAndWindowsAndAFailureKeepsThem) {
  struct Case {
    StorageAnswer<std::uint64_t> answer;
    std::size_t left;
    int changes;
  };
  // Twelve cleared visits empty the list of two and call back once; a closed store leaves both
  // items and makes no call.
  const Case cases[] = {
      {std::uint64_t{12}, 0, 1},
      {std::unexpected(StorageFailure::closed()), 2, 0},
  };
  for (const auto& c : cases) {
    history::testing::FakeHistoryStore store;
    base::ManualClock clock;
    history::HistoryEdits edits{store, clock};
    sessions::ClosedItems closed;
    sessions::ClosedTab tab;
    tab.url = "https://example.com/";
    closed.push(tab);
    closed.push(velmora_interface::SessionWindowRecord{});
    int changes = 0;
    // The hook has to be in place before the clear runs.
    forgetClosedItemsOnHistoryClear(edits, closed, [&] { ++changes; });

    store.countAnswer = c.answer;
    base::runUntilDone(edits.clear(std::nullopt));
    EXPECT_EQ(closed.items().size(), c.left);
    EXPECT_EQ(changes, c.changes);
  }
}

}  // namespace
}  // namespace velmora::run
