/*
 * Checks the store's history operations on an in-memory database: recording and titling visits,
 * listing them by day, ranking pages, and deleting. Tests write through the visit helper, or
 * through bulk SQL where thousands of rows are needed. They read back through the store's own
 * queries, or straight from the tables where only row counts or single columns matter. Times are
 * in milliseconds and day starts are multiples of kDay.
 */
#include "core/store/tests/StoreTestSupport.hpp"

namespace velmora_store {
namespace {

using history::DayPage;
using history::HistoryCandidate;

using testing::kDay;

// GoogleTest builds a new fixture for each test, so every test starts with an empty history.
class HistoryTest : public ::testing::Test {
 protected:
  store::Store s = testing::memoryStore();

  // A failed assertion leaves only this helper; the calling test carries on and is still reported
  // as failed.
  void visit(const std::string& url, std::int64_t at, std::optional<std::string> nest = std::nullopt) {
    ASSERT_TRUE(s.record_visit(url, at, nest));
  }
  // Matches the address exactly, fragment included, and expects the item to exist.
  std::string titleOf(const std::string& url) {
    auto st = s.connection().prepare("SELECT title FROM history_items WHERE url = ?1");
    (void)(*st)->bind(1, std::string_view(url));
    EXPECT_TRUE(*(*st)->step());
    return *(*st)->text(0);
  }
  // The table name is joined into the statement because SQLite cannot bind a name as a parameter.
  std::int64_t count(const char* table) {
    auto st = s.connection().prepare(std::string("SELECT count(*) FROM ") + table);
    (void)(*st)->step();
    return *(*st)->int64(0);
  }
};

TEST_F(HistoryTest, EveryVisitCountsOnOneItemWhoseTitleStaysEmptyUntilSet) {
  visit("https://a.example/#x", 1);
  // A visit that names an unknown nest is still recorded and counted.
  visit("https://a.example/#x", 2, "NO-SUCH-NEST");
  EXPECT_EQ(count("history_items"), 1);
  EXPECT_EQ(count("history_visits"), 2);
  EXPECT_EQ(titleOf("https://a.example/#x"), "");
}

TEST_F(HistoryTest, TitlesAreTrimmedAndCutAt1024Characters) {
  visit("https://a.example/", 1);
  ASSERT_TRUE(s.set_title("https://a.example/", "  Hello \n"));
  EXPECT_EQ(titleOf("https://a.example/"), "Hello");
  // White space alone trims to nothing, and an empty result leaves the earlier title in place.
  ASSERT_TRUE(s.set_title("https://a.example/", "   "));
  EXPECT_EQ(titleOf("https://a.example/"), "Hello");
  std::string longTitle;
  // This letter takes two bytes in UTF-8, so 1024 characters are the 2048 bytes compared below. A
  // cut at 1024 bytes would keep only 512 characters.
  for (int i = 0; i < 1500; ++i) longTitle += "é";
  ASSERT_TRUE(s.set_title("https://a.example/", longTitle));
  EXPECT_EQ(titleOf("https://a.example/"), longTitle.substr(0, 2048));
  // Titling an address without visits succeeds but creates no item, so the count stays at one.
  ASSERT_TRUE(s.set_title("https://unknown.example/", "T"));
  EXPECT_EQ(count("history_items"), 1);
}

TEST_F(HistoryTest, APageListsEachAddressOncePerDayAtItsNewestVisit) {
  // Day starts are given newest first, and the pages come back in the same order.
  const std::vector<std::int64_t> days = {3 * kDay, 2 * kDay, kDay};
  // Three visits at 10, 11 and 12 past the day start collapse into one entry at 12. The two visits
  // of the day before are listed separately, at their own newest time.
  for (int i = 0; i < 3; ++i) visit("https://a.example/", 2 * kDay + 10 + i);
  visit("https://a.example/", kDay + 5);
  visit("https://a.example/", kDay + 6);
  visit("https://b.example/", 5 * kDay);  // later than the newest day start: the newest day
  // The starting point 4 * kDay is not itself a day start; the listing begins with the newest day
  // not after it, here 3 * kDay.
  auto page = s.history_page(days, 4 * kDay, 0, 200, std::nullopt);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->days.size(), 3u);
  EXPECT_EQ(page->days[0].start_ms, 3 * kDay);
  EXPECT_EQ(page->days[0].entries[0].url, "https://b.example/");
  EXPECT_EQ(page->days[1].entries, (std::vector<history::HistoryEntry>{{"https://a.example/", "", 2 * kDay + 12}}));
  EXPECT_EQ(page->days[2].entries, (std::vector<history::HistoryEntry>{{"https://a.example/", "", kDay + 6}}));
  EXPECT_FALSE(page->next_day_ms);
  // A start before the oldest day, or an empty list of days, leaves nothing to list. That is an
  // empty page, not an error.
  EXPECT_EQ(*s.history_page(days, kDay - 1, 0, 200, std::nullopt), DayPage{});
  EXPECT_EQ(*s.history_page({}, kDay, 0, 200, std::nullopt), DayPage{});
}

TEST_F(HistoryTest, APageEndsAtTheFirstDayBoundaryAfterTheLimit) {
  const std::vector<std::int64_t> days = {3 * kDay, 2 * kDay, kDay};
  const std::pair<std::int64_t, int> perDay[] = {{3 * kDay, 150}, {2 * kDay, 100}, {kDay, 80}};
  for (const auto& [start, n] : perDay) {
    for (int i = 0; i < n; ++i)
      visit("https://e.example/" + std::to_string(start) + "/" + std::to_string(i), start + i);
  }
  // The first day's 150 entries are below the limit of 200, so the second day is added whole and
  // the page ends at 250. The third day is not begun; its start is returned as the point to
  // continue from.
  auto page = s.history_page(days, 3 * kDay, 0, 200, std::nullopt);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->days.size(), 2u);
  EXPECT_EQ(page->days[0].entries.size() + page->days[1].entries.size(), 250u);
  EXPECT_EQ(page->next_day_ms, kDay);
  // Continuing means passing next_day_ms back as the start. The last day's 80 entries exhaust the
  // list, so no further start is returned.
  auto rest = s.history_page(days, *page->next_day_ms, 0, 200, std::nullopt);
  ASSERT_EQ(rest->days.size(), 1u);
  EXPECT_EQ(rest->days[0].entries.size(), 80u);
  EXPECT_FALSE(rest->next_day_ms);
  // The cut-off hides older visits.
  auto cut = s.history_page(days, kDay, kDay + 40, 200, std::nullopt);
  // The day's visits lie at kDay + 0 to kDay + 79. The cut-off at kDay + 40 is inclusive, which
  // leaves 40 to 79, forty entries.
  EXPECT_EQ(cut->days[0].entries.size(), 40u);
}

TEST_F(HistoryTest, AFilteredPageKeepsOnlyMatchingItems) {
  visit("https://a.example/", kDay + 1);
  visit("https://b.example/", kDay + 2);
  ASSERT_TRUE(s.set_title("https://b.example/", "Bees"));
  history::PageFilter filter = [](std::string_view title, std::string_view) { return title == "Bees"; };
  auto page = s.history_page({kDay}, kDay, 0, 200, filter);
  ASSERT_EQ(page->days.size(), 1u);
  EXPECT_EQ(page->days[0].entries, (std::vector<history::HistoryEntry>{{"https://b.example/", "Bees", kDay + 2}}));
  history::PageFilter none = [](std::string_view, std::string_view) { return false; };
  // A day whose entries are all filtered out is dropped rather than listed empty.
  EXPECT_EQ(*s.history_page({kDay}, kDay, 0, 200, none), DayPage{});
}

// The second visits run backwards through the ids: page 2 is visited 80000 ms after the first day
// start and again 4998 * 40000 + 7 ms after it. Order by id and order by time therefore disagree,
// and a listing that relied on id order would be caught.
TEST_F(HistoryTest, APageOfManyKeptItemsListsWhatTheSameFilterLists) {
  // 5000 pages over three days, two visits each, titled by number; every second page is kept, more
  // than are looked up one by one.
  ASSERT_TRUE(s.connection().executeBatch(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
      "INSERT INTO history_items (id, url, title) SELECT i, 'https://e.example/' || i, 'page ' || i FROM n; "
      "INSERT INTO history_visits (item_id, visited_at) SELECT id, 86400000 + id * 40000 FROM history_items; "
      "INSERT INTO history_visits (item_id, visited_at) SELECT id, 86400000 + (5000 - id) * 40000 + 7 "
      "FROM history_items;"));
  std::vector<std::int64_t> kept;
  for (std::int64_t id = 2; id <= 5000; id += 2) kept.push_back(id);
  // Tells even page numbers by the last digit of the title, so it selects the same pages as the id
  // list. It needs titles that are not empty, which the inserted rows guarantee.
  history::PageFilter even = [](std::string_view title, std::string_view) { return (title.back() - '0') % 2 == 0; };
  const std::vector<std::int64_t> days = {3 * kDay, 2 * kDay, kDay};
  // A kept id far beyond the row count (no such page) takes the lookup off its flat table.
  std::vector<std::int64_t> keptWithFarId = kept;
  // This id is 1099511627776 and matches no row, so the expected pages stay the same as without
  // it.
  keptWithFarId.push_back(std::int64_t{1} << 40);
  for (const auto* ids : {&kept, &keptWithFarId}) {
    // Starting from each day in turn also compares listings that begin in the middle of the
    // history.
    for (const std::int64_t from : days) {
      auto listed = s.history_page_of(days, from, 0, 200, *ids);
      auto filtered = s.history_page(days, from, 0, 200, even);
      ASSERT_TRUE(listed);
      ASSERT_TRUE(filtered);
      EXPECT_EQ(*listed, *filtered) << from << " of " << ids->size();
      // Stops here on an empty listing, because the next check indexes the first day and its first
      // entry.
      ASSERT_FALSE(listed->days.empty());
      // The character '0' has an even code (48), so a digit's character has the same parity as the
      // digit.
      EXPECT_EQ(listed->days[0].entries[0].title.back() % 2, 0);
    }
  }
}

TEST_F(HistoryTest, RecentPagesListAnAddressOnceAtItsNewestVisit) {
  for (int i = 0; i < 20; ++i) visit("https://a.example/", i);
  visit("https://b.example/", 5);
  auto pages = s.recent_pages(10);
  ASSERT_TRUE(pages);
  // Of the visits at 0 to 19 only the one at 19 is listed, ahead of the other page's visit at 5.
  EXPECT_EQ(*pages, (std::vector<history::Visit>{{"https://a.example/", "", 19}, {"https://b.example/", "", 5}}));
  EXPECT_TRUE(s.recent_pages(0)->empty());
}

TEST_F(HistoryTest, ClearingAndPruningDeleteVisitsAndTheItemsLeftWithoutAny) {
  visit("https://old.example/", 10);
  visit("https://both.example/", 10);
  visit("https://both.example/", 30);
  visit("https://new.example/", 30);
  // The result counts visits, not items: two visits at 10 are older than 20. One item loses its
  // only visit and goes, while the item also visited at 30 stays, so two items remain.
  EXPECT_EQ(*s.prune_history(20), 2u);
  EXPECT_EQ(count("history_items"), 2);
  EXPECT_EQ(*s.prune_history(20), 0u);
  // Clearing removes visits from the given time onwards, so the smallest possible time removes
  // everything that is left.
  EXPECT_EQ(*s.clear_history(std::numeric_limits<std::int64_t>::min()), 2u);
  EXPECT_EQ(count("history_items"), 0);
}

TEST_F(HistoryTest, RemovingAnItemTakesItsVisits) {
  visit("https://a.example/", 1);
  EXPECT_TRUE(*s.remove_history_item("https://a.example/"));
  // The result says whether an item was there to remove, so the second call reports false without
  // failing.
  EXPECT_FALSE(*s.remove_history_item("https://a.example/"));
  EXPECT_EQ(count("history_visits"), 0);
}

TEST_F(HistoryTest, BestHistoryOrdersByTheGivenOrderAndKeepsTheLimit) {
  visit("https://a.example/", 5);
  visit("https://b.example/", 5);
  visit("https://b.example/", 6);
  visit("https://c.example/", 9);
  visit("https://skip.example/", 9);
  // Returning nullopt leaves a page out altogether; a number is its rank. All kept pages share
  // rank 1 here, so only the order below decides.
  history::RankFilter filter = [](std::string_view, std::string_view url) -> std::optional<std::uint8_t> {
    if (url.find("skip") != std::string_view::npos) return std::nullopt;
    return 1;
  };
  // Swapped operands sort descending: more visits first, then the newer visit. The id settles ties
  // so that the order is total. With a limit of 2, the page visited twice comes first, then the
  // single visit at 9, and the single visit at 5 falls away.
  history::CandidateOrder order = [](const HistoryCandidate& a, const HistoryCandidate& b) {
    if (auto c = b.visits <=> a.visits; c != 0) return c;
    if (auto c = b.last_visit_ms <=> a.last_visit_ms; c != 0) return c;
    return a.item_id <=> b.item_id;
  };
  auto best = s.best_history(filter, order, 2);
  ASSERT_TRUE(best);
  EXPECT_EQ(*best,
            (std::vector<history::RankedPage>{{"https://b.example/", "", 2, 6}, {"https://c.example/", "", 1, 9}}));
  EXPECT_TRUE(s.best_history(filter, order, 0)->empty());
}

TEST_F(HistoryTest, BestHistoryGathersStatisticsInOnePassAboveTwoThousandItems) {
  ASSERT_TRUE(s.connection().executeBatch(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2500) "
      "INSERT INTO history_items (id, url) SELECT i, 'https://e.example/' || i FROM n; "
      "INSERT INTO history_visits (item_id, visited_at) SELECT id, id FROM history_items;"));
  history::RankFilter all = [](std::string_view, std::string_view) -> std::optional<std::uint8_t> { return 0; };
  history::CandidateOrder newest = [](const HistoryCandidate& a, const HistoryCandidate& b) {
    if (auto c = b.last_visit_ms <=> a.last_visit_ms; c != 0) return c;
    return a.item_id <=> b.item_id;
  };
  // Each page's only visit time equals its id, so the newest three are 2500, 2499 and 2498.
  auto best = s.best_history(all, newest, 3);
  ASSERT_TRUE(best);
  ASSERT_EQ(best->size(), 3u);
  EXPECT_EQ((*best)[0].url, "https://e.example/2500");
  EXPECT_EQ((*best)[2].last_visit_ms, 2498);
  // A row id far beyond the others is still counted.
  ASSERT_TRUE(s.connection().executeBatch(
      "INSERT INTO history_items (id, url) VALUES (1099511627776, 'https://far.example/');"
      "INSERT INTO history_visits (item_id, visited_at) VALUES (1099511627776, 9000), (1099511627776, 9001);"));
  best = s.best_history(all, newest, 1);
  EXPECT_EQ(*best, (std::vector<history::RankedPage>{{"https://far.example/", "", 2, 9001}}));
}

TEST_F(HistoryTest, AVisitForgetsItsNestWhenTheNestGoes) {
  ASSERT_TRUE(s.first_nest("Personal", 1));
  // With a second nest present, deleting this one still leaves the first.
  auto work = s.add_nest("Work", {nests::LoginChoice::Shared{}}, 1);
  visit("https://a.example/", 1, work->id);
  ASSERT_TRUE(s.delete_nest(work->id));
  auto st = s.connection().prepare("SELECT nest_id FROM history_visits");
  // The step must find a row: the visit outlives its nest and only the reference becomes NULL.
  ASSERT_TRUE(*(*st)->step());
  EXPECT_FALSE(*(*st)->optionalText(0));
}

}  // namespace
}  // namespace velmora_store
