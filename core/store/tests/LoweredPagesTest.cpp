/*
 * Asks the same question twice of one database and demands equal answers: once through the facade,
 * once through the engine with the filters and orders written out here. expectSameAnswers does
 * this for a fixed list of queries and runs again after each write of the first test. The second
 * test compares in the same way around preparing the search, and the last one drives LoweredPages
 * directly. Because the expected ordering is spelled out here, a deliberate change to the facade's
 * ranking has to be made in these helpers too.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/rules/command_bar/Ranking.hpp"
#include "core/rules/command_bar/Site.hpp"
#include "core/rules/history/QueryMatch.hpp"
#include "core/store/storage/HistoryQuery.hpp"
#include "core/store/storage/Store.hpp"
#include "core/store/tests/StoreTestSupport.hpp"

// The command bar's history and the history page's word search answer from pages kept lower-cased
// in memory. Here they are compared, after every kind of write, with the same searches made by
// reading and lower-casing every stored page, as the store did before it kept them.
namespace velmora_store {
namespace {

using Engine = store::Store;
using Facade = velmora_core::storage::Store;
namespace vi = velmora_interface;

using testing::kDay;

// The four best pages of a search that reads every stored page, as hits.
std::vector<vi::HistoryHit> bestFour(Facade& facade, const history::RankFilter& filter,
                                     const history::CandidateOrder& order) {
  // The engine is reached only through locked. The limit of 4 has to equal the one the comparisons
  // pass to the facade.
  auto pages = facade.locked([&](Engine& e) { return e.best_history(filter, order, 4); });
  EXPECT_TRUE(pages);
  std::vector<vi::HistoryHit> hits;
  if (pages) {
    // Drops the engine's record type, so that the result can be compared directly with the
    // facade's hits.
    for (const auto& page : *pages) hits.push_back({page.url, page.title, page.visits, page.last_visit_ms});
  }
  return hits;
}

std::vector<vi::HistoryHit> readEveryPage(Facade& facade, const std::string& query,
                                          const std::vector<std::string>& leaveOut) {
  const auto ranking = velmora_core::command_bar::make_query(query);
  // A query that gives no ranking has no hits, and the facade is expected to answer the same.
  if (!ranking) return {};
  std::unordered_set<std::string> leftOut;
  velmora_core::command_bar::collect_left_out(leaveOut, leftOut);
  // Pages to leave out are refused before ranking. The row's address is looked up in the form
  // without_fragment returns, so collect_left_out has to fill the set with that same form.
  auto filter = [&](std::string_view title, std::string_view url) -> std::optional<std::uint8_t> {
    if (leftOut.contains(std::string(velmora_core::command_bar::without_fragment(url)))) return std::nullopt;
    return velmora_core::command_bar::rank_of(*ranking, title, url);
  };
  // Lower rank wins, then more visits, then the newer visit, then the smaller id. The id makes the
  // order total; without it two equal pages could come out in either order and the comparison
  // would fail at random.
  auto order = [](const history::HistoryCandidate& a, const history::HistoryCandidate& b) {
    if (auto c = a.rank <=> b.rank; c != 0) return c;
    if (auto c = b.visits <=> a.visits; c != 0) return c;
    if (auto c = b.last_visit_ms <=> a.last_visit_ms; c != 0) return c;
    return a.item_id <=> b.item_id;
  };
  return bestFour(facade, filter, order);
}

// The expected answer for a site search: other pages of the same site, newest first, without the
// page itself.
std::vector<vi::HistoryHit> siteReadingEveryPage(Facade& facade, const std::string& url) {
  const auto site = velmora_core::command_bar::site_of(url);
  if (!site) return {};
  const std::string own(velmora_core::command_bar::without_fragment(url));
  auto filter = [&](std::string_view, std::string_view rowUrl) -> std::optional<std::uint8_t> {
    // This test comes before the site test, since a page always belongs to its own site and would
    // otherwise be listed.
    if (velmora_core::command_bar::without_fragment(rowUrl) == own) return std::nullopt;
    // All matches get the same rank, because the order below looks only at the time of the last
    // visit and the id.
    if (velmora_core::command_bar::is_same_site(*site, rowUrl)) return std::uint8_t{0};
    return std::nullopt;
  };
  auto order = [](const history::HistoryCandidate& a, const history::HistoryCandidate& b) {
    if (auto c = b.last_visit_ms <=> a.last_visit_ms; c != 0) return c;
    return a.item_id <=> b.item_id;
  };
  return bestFour(facade, filter, order);
}

// Words that split into nothing leave the filter unset, and the whole history is then listed.
history::DayPage pageReadingEveryPage(Facade& facade, const std::string& words) {
  const auto split = velmora_core::history::query_words(words);
  std::optional<history::PageFilter> filter;
  if (split) {
    // Holds split by reference, which works because the filter is used only before this function
    // returns.
    filter = [&](std::string_view title, std::string_view url) {
      return velmora_core::history::page_matches(*split, title, url);
    };
  }
  auto page = facade.locked([&](Engine& e) { return e.history_page({2 * kDay, kDay, 0}, 2 * kDay, 0, 200, filter); });
  EXPECT_TRUE(page);
  return page ? *page : history::DayPage{};
}

// Rebuilds the facade's record in the engine's type so that both sides compare with one equality
// test. The day is pushed first and its entries are then added to the back, which keeps the order
// of days and entries.
history::DayPage asRecord(const vi::HistoryPageRecord& record) {
  history::DayPage page;
  for (const auto& day : record.days) {
    page.days.push_back({day.startMs, {}});
    for (const auto& entry : day.entries)
      page.days.back().entries.push_back({entry.url, entry.title, entry.visitedAtMs});
  }
  page.next_day_ms = record.nextDayMs;
  return page;
}

// The one-character words are what every search begins with; the history page answers them from
// what each kept page knows of single characters.
const std::vector<std::string> kQueries = {"ne",      "news", "NEWS paris", "σίσυφος",    "ΣΊΣΥΦΟΣ",     "über",
                                           "example", "www",  "page 3",     "  garden  ", "a.example/x", "frag",
                                           "n",       " E ",  "x",          "/",          "3",           "σ"};

// Compares three searches on the current contents: the command bar's, the site's and the history
// page's. It only reads, so it can be repeated after each write.
void expectSameAnswers(Facade& facade) {
  // Leaves out nothing, then one address with a fragment, then two addresses, one with a capital
  // in its host.
  const std::vector<std::vector<std::string>> leaveOuts = {
      {}, {"https://a.example/X#top"}, {"https://A.example/x", "https://www.news.example/"}};
  for (const auto& query : kQueries) {
    for (const auto& leaveOut : leaveOuts) {
      SCOPED_TRACE(query + " leaving out " + std::to_string(leaveOut.size()));
      auto kept = facade.command_bar_history(query, leaveOut, 4);
      ASSERT_TRUE(kept);
      EXPECT_EQ(*kept, readEveryPage(facade, query, leaveOut));
    }
    SCOPED_TRACE("history page for " + query);
    // The site search does not depend on the query, so it runs once per call instead of once per
    // query.
    if (query == kQueries.front()) {
      // Covers a host in capitals, an address equal to a stored one except for its fragment, a
      // path outside ASCII, and an address without a host.
      for (const char* url : {"https://A.example/X#elsewhere", "https://www.news.example/", "http://news.example/über",
                              "https://frag.example/#frag", "about:blank"}) {
        SCOPED_TRACE(url);
        auto site = facade.site_history(url, 4);
        ASSERT_TRUE(site);
        EXPECT_EQ(*site, siteReadingEveryPage(facade, url));
      }
    }
    auto page = facade.history_page(query, {2 * kDay, kDay, 0}, 2 * kDay, 0);
    ASSERT_TRUE(page);
    EXPECT_EQ(asRecord(*page), pageReadingEveryPage(facade, query));
  }
}

TEST(LoweredPages, AnswerAsReadingEveryPageAfterEveryKindOfWrite) {
  auto facade = std::move(*Facade::open_in_memory(1));
  // Two addresses differ only in the case of their path and in a fragment, and others mix
  // capitals, accents and Greek, so that both matching and leaving out meet their edge cases.
  const std::pair<const char*, const char*> pages[] = {
      {"https://a.example/X#top", "News of Paris"},      {"https://a.example/x", "news garden"},
      {"https://www.news.example/", "Front page"},       {"https://NEWS.example/über", "ÜBER uns"},
      {"https://greek.example/", "ΣΊΣΥΦΟΣ and friends"}, {"https://frag.example/#frag", ""},
      {"http://plain.example/page/3", "page 3 of 10"},
  };
  std::int64_t at = 10;
  for (const auto& [url, title] : pages) {
    // Each visit is a second later than the one before, starting at 1010, so no two pages tie on
    // time.
    ASSERT_TRUE(facade->record_visit(url, at += 1000, std::nullopt));
    // The page with an empty title is never titled, so it can only be found by its address.
    if (*title) {
      ASSERT_TRUE(facade->set_title(url, title));
    }
  }
  // A second visit, one day later, gives this page two visits and an entry on each of two days.
  ASSERT_TRUE(facade->record_visit("https://a.example/x", at += kDay, std::nullopt));
  // The first searches read the pages; every later write must keep them right.
  expectSameAnswers(*facade);

  using Write = std::function<bool(Facade&)>;
  // The order matters, as each write builds on the last. Pruning at 3000 takes the visits at 1010
  // and 2010, the first of them the only visit of its page. Clearing from kDay + 5 then takes the
  // later visit of the other page. The final write brings back the page that pruning removed.
  const std::pair<const char*, Write> writes[] = {
      {"a visit of a new page",
       [](auto& f) { return bool(f.record_visit("https://new.example/", 5000, std::nullopt)); }},
      {"a title for the new page", [](auto& f) { return bool(f.set_title("https://new.example/", "  Newest News ")); }},
      {"a title of white space only", [](auto& f) { return bool(f.set_title("https://new.example/", "   ")); }},
      {"a title for a page history does not hold",
       [](auto& f) { return bool(f.set_title("https://none.example/", "news")); }},
      {"another title", [](auto& f) { return bool(f.set_title("https://a.example/x", "Garden of Σίσυφος")); }},
      {"removing a page", [](auto& f) { return f.remove_history_item("https://www.news.example/").value_or(false); }},
      {"visiting it again",
       [](auto& f) { return bool(f.record_visit("https://www.news.example/", 9000, std::nullopt)); }},
      {"pruning old visits", [](auto& f) { return f.prune_history(3000).value_or(0) > 0; }},
      {"clearing recent visits", [](auto& f) { return f.clear_history(kDay + 5).value_or(0) > 0; }},
      {"a visit after clearing",
       [](auto& f) { return bool(f.record_visit("https://a.example/X#top", 7000, std::nullopt)); }},
  };
  for (const auto& [what, write] : writes) {
    SCOPED_TRACE(what);
    // The deleting writes report success only if something was removed, so a step that has stopped
    // doing anything fails here instead of passing unnoticed.
    ASSERT_TRUE(write(*facade));
    expectSameAnswers(*facade);
  }
}

// The prepared store keeps the memory of one search's candidates for the next: a search that
// matches fewer pages than the one before, and one over more pages than were prepared for, must
// still answer from their own candidates only.
TEST(LoweredPages, SearchesAfterPreparingAnswerAsReadingEveryPage) {
  auto facade = std::move(*Facade::open_in_memory(1));
  std::int64_t at = 10;
  // Spreads pages over seven sites and titles every third one "News": page 14 goes to site0 as
  // "Garden 14", page 15 to site1 as "News 15".
  auto addPages = [&](int from, int to) {
    for (int i = from; i < to; ++i) {
      const std::string url = "https://site" + std::to_string(i % 7) + ".example/page/" + std::to_string(i);
      ASSERT_TRUE(facade->record_visit(url, at += 1000, std::nullopt));
      ASSERT_TRUE(facade->set_title(url, (i % 3 == 0 ? "News " : "Garden ") + std::to_string(i)));
    }
  };
  addPages(0, 20);
  // Preparing comes after the first 20 pages, so the later ones are added to a store that is
  // already prepared.
  ASSERT_TRUE(facade->prepare_history_search());
  ASSERT_TRUE(facade->history_search_prepared());
  // Broad and narrow queries alternate, and "nothing such" matches no title or address, so
  // leftovers of an earlier search would show up as extra hits.
  const std::vector<std::string> queries = {"n", "news", "garden 1", "news 1", "nothing such", "site3", "e"};
  for (int round = 0; round < 2; ++round) {
    for (const auto& query : queries) {
      SCOPED_TRACE(query + " in round " + std::to_string(round));
      auto kept = facade->command_bar_history(query, {}, 4);
      ASSERT_TRUE(kept);
      EXPECT_EQ(*kept, readEveryPage(*facade, query, {}));
      auto site = facade->site_history("https://site3.example/", 4);
      ASSERT_TRUE(site);
      EXPECT_EQ(*site, siteReadingEveryPage(*facade, "https://site3.example/"));
    }
    // After the first round this adds pages 20 to 89, so the second round searches 90 pages, 13 of
    // them on site3 instead of 3.
    addPages(20, 90);
  }
}

TEST(LoweredPages, ErasingKeepsTheOtherPagesFindable) {
  history::LoweredPages pages;
  pages.put(1, "One", "https://ONE.example/");
  pages.put(2, "Two", "https://two.example/");
  pages.put(3, "Three", "https://three.example/#x");
  // Removes the earliest entry, after which the entries for ids 2 and 3 must still be reachable by
  // id.
  pages.erase(1);
  // Erasing an id that was never put changes nothing.
  pages.erase(7);
  // Putting a known id replaces its entry, so the size stays at two.
  pages.put(3, "Drei", "https://three.example/");
  ASSERT_EQ(pages.all().size(), 2u);
  EXPECT_FALSE(pages.contains(1));
  // Entries are told apart by id, because nothing here relies on the order of all().
  for (const auto& page : pages.all()) {
    if (page.item_id == 3) {
      EXPECT_EQ(page.title, "drei");
      // Addresses that differ only in their fragment share one key: the entry has no fragment, the
      // compared address ends in "#y".
      EXPECT_EQ(page.plain_key, history::LoweredPages::key_of("https://three.example/#y"));
    } else {
      EXPECT_EQ(page.item_id, 2);
      EXPECT_EQ(page.url, "https://two.example/");
    }
  }
}

}  // namespace
}  // namespace velmora_store
