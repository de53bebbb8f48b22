/*
 * Calls the history entry points across the C-style interface and checks what comes back.
 * Arguments go in as buffers, holding either plain text or encoded records, and results are
 * decoded with the helpers from EntryResult.hpp or compared directly when they are numbers. One
 * status record is passed through the calls of a test, so a check of its code speaks for the state
 * left by the calls before it.
 */
#include <gtest/gtest.h>

#include "core/interface/BufferMemory.hpp"
#include "core/interface/tests/EntryResult.hpp"
#include "interface/abi/CoreAbi.hpp"
#include "interface/types/AllTypes.hpp"

namespace vi = velmora_interface;
using velmora_core::exporting::makeBuffer;

TEST(HistoryExports, VisitsAndRecentPages) {
  CoreCallStatus status{};
  // The earlier address travels as an encoded optional, the new one as plain text. The result is
  // the new address with its fragment cut, so "#top" is gone.
  auto url = velmora_test::takeResult<std::optional<std::string>>(vi::velmora_core_call_history_visit_url(
      makeBuffer(vi::encode(std::optional<std::string>("https://news.test/a#x"))),
      makeBuffer(std::string_view("https://news.test/b#top")), &status));
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(url, "https://news.test/b");

  // The line break and the spaces around it shrink to one space, and the ends are trimmed.
  EXPECT_EQ(velmora_test::takeText(vi::velmora_core_call_history_recent_name(
                makeBuffer(std::string_view("https://news.test/")), makeBuffer(std::string_view(" A \n B ")), &status)),
            "A B");

  std::vector<vi::RecentPage> pages{{"https://a.test", "A"}, {"https://b.test", "B"}};
  // The visited page is already second in the list, so it moves to the front and is not added
  // twice.
  auto visited = velmora_test::takeResult<std::vector<vi::RecentPage>>(vi::velmora_core_call_history_recent_after_visit(
      makeBuffer(vi::encode(pages)), makeBuffer(std::string_view("https://b.test")), &status));
  EXPECT_EQ(visited, (std::vector<vi::RecentPage>{{"https://b.test", "B"}, {"https://a.test", "A"}}));

  // This starts again from pages, not from visited, so a.test is still at index 0. The new title
  // is trimmed.
  auto titled = velmora_test::takeResult<std::vector<vi::RecentPage>>(vi::velmora_core_call_history_recent_after_title(
      makeBuffer(vi::encode(pages)), makeBuffer(std::string_view("https://a.test")),
      makeBuffer(std::string_view(" New ")), &status));
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(titled[0].title, "New");
}

TEST(HistoryExports, KeepHistory) {
  CoreCallStatus status{};
  auto keep = velmora_test::takeResult<vi::KeepHistory>(
      vi::velmora_core_call_keep_history(makeBuffer(std::string_view("month")), &status));
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(keep, vi::KeepHistory::month);

  auto choices =
      velmora_test::takeResult<std::vector<vi::KeepHistoryChoice>>(vi::velmora_core_call_keep_history_choices(&status));
  ASSERT_EQ(choices.size(), 4u);
  EXPECT_EQ(choices[1].name, "One week");

  EXPECT_EQ(vi::velmora_core_call_history_keep_shortens(makeBuffer(vi::encode(vi::KeepHistory::year)),
                                                        makeBuffer(vi::encode(vi::KeepHistory::month)), &status),
            1);
  // With the present at 0, a year back is 365 x 86,400,000 ms = 31,536,000,000 below zero, so the
  // result has to be a signed 64-bit number.
  EXPECT_EQ(vi::velmora_core_call_history_prune_before(0, makeBuffer(vi::encode(vi::KeepHistory::year)), &status),
            -31'536'000'000);
  // Exactly one day has passed (86,400,000 ms), and the boundary itself already counts as due.
  EXPECT_EQ(vi::velmora_core_call_history_prune_due(0, 86'400'000, &status), 1);
  EXPECT_EQ(status.code, 0);
}
