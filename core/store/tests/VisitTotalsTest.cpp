/*
 * Checks that the visit counts and latest visit times the store answers with agree with its
 * history tables, and that a filtered history page does not depend on how many pages the filter
 * keeps. For the first, two helpers turn an SQL count and the command bar's answer into the same
 * kind of map, from address to count and newest time, so plain equality compares them. The writes
 * run in order on one store, each building on the history left by those before it.
 */
#include <algorithm>
#include <functional>
#include <map>

#include "core/store/storage/Store.hpp"
#include "core/store/store/Attempt.hpp"
#include "core/store/tests/StoreTestSupport.hpp"

namespace velmora_store {
namespace {

using testing::kDay;

using Engine = store::Store;
using Totals = std::map<std::string, std::pair<std::uint32_t, std::int64_t>>;

// What the visits table itself says, for comparing with what the store keeps in memory.
Totals countedInTheTable(velmora_core::storage::Store& facade) {
  Totals totals;
  auto counted = facade.locked([&](Engine& e) {
    return store::attempt([&] {
      // The inner join leaves out pages without visits, so a page whose visits are all gone must
      // be missing from the command bar's answer too.
      auto st = store::prepared(e.connection(),
                                "SELECT history_items.url, count(*), max(history_visits.visited_at) FROM "
                                "history_visits JOIN history_items ON history_items.id = history_visits.item_id "
                                "GROUP BY history_items.url");
      while (store::must(st->step())) {
        totals[store::must(st->text(0))] = {store::must(st->uint32(1)), store::must(st->int64(2))};
      }
    });
  });
  EXPECT_TRUE(counted);
  return totals;
}

// What the command bar's history answers for pages of example addresses.
Totals rankedByTheCommandBar(velmora_core::storage::Store& facade) {
  Totals totals;
  // Each address in the first test contains "example", and the limit of 100 is far above its five
  // pages, so no page is missing because of the query itself.
  auto hits = facade.command_bar_history("example", {}, 100);
  EXPECT_TRUE(hits);
  if (hits) {
    for (const auto& hit : *hits) totals[hit.url] = {hit.visits, hit.lastVisitMs};
  }
  return totals;
}

TEST(VisitTotals, StayRightAfterEveryKindOfWrite) {
  auto facade = std::move(*velmora_core::storage::Store::open_in_memory(1));
  ASSERT_TRUE(facade->record_visit("https://a.example/", 10, std::nullopt));
  ASSERT_TRUE(facade->record_visit("https://a.example/", 30, std::nullopt));
  ASSERT_TRUE(facade->record_visit("https://b.example/", 20, std::nullopt));
  ASSERT_TRUE(facade->record_visit("https://c.example/", 5 * kDay, std::nullopt));
  // The first search reads the totals; every later write must keep them right.
  ASSERT_EQ(rankedByTheCommandBar(*facade), countedInTheTable(*facade));

  using Write = std::function<bool(velmora_core::storage::Store&)>;
  // Order matters here. When pruning at 25 runs, only b's visit at 20 is older, because a's visits
  // at 1 and 10 went with the removed page; clearing from one day on then takes only c's visit at
  // five days. Each value_or default is the answer that fails the entry, so a call that returns an
  // error is caught too; for the page not held that default is true.
  const std::pair<const char*, Write> writes[] = {
      {"a visit of a new page", [](auto& f) { return bool(f.record_visit("https://d.example/", 40, std::nullopt)); }},
      {"an older visit of a known page",
       [](auto& f) { return bool(f.record_visit("https://a.example/", 1, std::nullopt)); }},
      {"a newer visit of a known page",
       [](auto& f) { return bool(f.record_visit("https://b.example/", 50, std::nullopt)); }},
      {"removing a page", [](auto& f) { return f.remove_history_item("https://a.example/").value_or(false); }},
      {"removing a page history does not hold",
       [](auto& f) { return !f.remove_history_item("https://none.example/").value_or(true); }},
      {"visiting a removed page again",
       [](auto& f) { return bool(f.record_visit("https://a.example/", 60, std::nullopt)); }},
      {"pruning old visits", [](auto& f) { return f.prune_history(25).value_or(0) == 1; }},
      {"clearing recent visits", [](auto& f) { return f.clear_history(kDay).value_or(0) == 1; }},
      {"a visit after clearing", [](auto& f) { return bool(f.record_visit("https://c.example/", 70, std::nullopt)); }},
      {"clearing everything", [](auto& f) { return f.clear_history(0).value_or(0) > 0; }},
      {"a visit into an empty history",
       [](auto& f) { return bool(f.record_visit("https://e.example/", 80, std::nullopt)); }},
  };
  for (const auto& [what, write] : writes) {
    SCOPED_TRACE(what);
    // A failed write ends the test, since later entries rely on it, while a mismatch in the totals
    // is reported and the remaining writes still run.
    ASSERT_TRUE(write(*facade));
    EXPECT_EQ(rankedByTheCommandBar(*facade), countedInTheTable(*facade));
  }
}

TEST(VisitTotals, SiteHistoryCountsLikeTheTable) {
  auto facade = std::move(*velmora_core::storage::Store::open_in_memory(1));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(facade->record_visit("https://s.example/a", 100 + i, std::nullopt));
  // Asked once before the next writes, so that the second answer shows whether they reach totals
  // that have already been read.
  ASSERT_TRUE(facade->site_history("https://s.example/", 4));
  ASSERT_TRUE(facade->record_visit("https://s.example/a", 7, std::nullopt));
  ASSERT_TRUE(facade->record_visit("https://s.example/b", 200, std::nullopt));
  auto hits = facade->site_history("https://s.example/", 4);
  ASSERT_TRUE(hits);
  // The visit at 7 is older than the five at 100 to 104, so it raises the count of /a to 6 but
  // leaves its latest time at 104. The page visited at 200 comes first.
  EXPECT_EQ(*hits, (std::vector<velmora_interface::HistoryHit>{{"https://s.example/b", "", 1, 200},
                                                               {"https://s.example/a", "", 6, 104}}));
}

// A word search reads the visits of a few matching pages through the page index and of many
// matching pages by walking the time range; both must list the same page.
TEST(VisitTotals, AFilteredPageIsTheSameForFewAndForManyMatchingPages) {
  Engine s = testing::memoryStore();
  // Three pages visited at one instant (the later visit first), then over two more days.
  for (const char* url : {"https://a.example/", "https://skip.example/", "https://b.example/"}) {
    // All three share one time, so only the order of recording can place b before a. The skip page
    // lies between them and is rejected by both filters.
    ASSERT_TRUE(s.record_visit(url, 2 * kDay + 5, std::nullopt));
  }
  ASSERT_TRUE(s.record_visit("https://a.example/", kDay + 1, std::nullopt));
  ASSERT_TRUE(s.record_visit("https://b.example/", kDay + 3, std::nullopt));
  ASSERT_TRUE(s.record_visit("https://b.example/", 9, std::nullopt));
  // Pages without visits, enough to make the filter keep too many for the page index.
  ASSERT_TRUE(
      s.connection().executeBatch("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2100) "
                                  "INSERT INTO history_items (url) SELECT 'https://filler.example/' || i FROM n;"));
  // The starts of the three days, newest first; the matching visits fall 2, 2 and 1 to a day.
  const std::vector<std::int64_t> days = {2 * kDay, kDay, 0};
  history::PageFilter few = [](std::string_view, std::string_view url) {
    return url == "https://a.example/" || url == "https://b.example/";
  };
  // Accepts the same two visited pages plus the 2100 fillers. Having no visits, the fillers raise
  // the number of matching pages without adding an entry to the result.
  history::PageFilter many = [&](std::string_view title, std::string_view url) {
    return few(title, url) || url.starts_with("https://filler.");
  };
  // Against five matching visits, 1 is less than the newest day holds, 3 ends inside the second
  // day and 200 is more than there are.
  for (const std::size_t limit : {std::size_t{1}, std::size_t{3}, std::size_t{200}}) {
    SCOPED_TRACE(limit);
    auto fromFew = s.history_page(days, 2 * kDay, 0, limit, few);
    auto fromMany = s.history_page(days, 2 * kDay, 0, limit, many);
    ASSERT_TRUE(fromFew);
    ASSERT_TRUE(fromMany);
    EXPECT_EQ(*fromFew, *fromMany);
    ASSERT_FALSE(fromFew->days.empty());
    // Holds for a limit of 1 as well: the two visits made at the same instant are not split.
    ASSERT_EQ(fromFew->days[0].entries.size(), 2u);
    EXPECT_EQ(fromFew->days[0].entries[0].url, "https://b.example/");
  }
  auto whole = s.history_page(days, 2 * kDay, 0, 200, few);
  EXPECT_EQ(whole->days.size(), 3u);
  // Starting from the middle day with a lower bound of kDay + 2 drops the newest day, a's visit at
  // kDay + 1 and b's visit at 9, which leaves only b's at kDay + 3.
  auto cut = s.history_page(days, kDay, kDay + 2, 200, few);
  EXPECT_EQ(*cut, *s.history_page(days, kDay, kDay + 2, 200, many));
  ASSERT_EQ(cut->days.size(), 1u);
  EXPECT_EQ(cut->days[0].entries, (std::vector<history::HistoryEntry>{{"https://b.example/", "", kDay + 3}}));
}

}  // namespace
}  // namespace velmora_store
