/*
 * Checks how typed text becomes an address or a web search, how open tabs and action names are
 * matched and ordered, and how an address is reduced to its site. The search tests build on one
 * another: form_encode prepares the words, search_address puts them behind an engine's address,
 * and command_text picks between that and a plain address. In the ranking tests, make_query
 * normalises the text, rank_of scores one title and address, and search_tabs orders tabs by that
 * score before using recency and id.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/rules/command_bar/CommandText.hpp"
#include "core/rules/command_bar/Ranking.hpp"
#include "core/rules/command_bar/SearchEngines.hpp"
#include "core/rules/command_bar/Site.hpp"

namespace vi = velmora_interface;
namespace command_bar = velmora_core::command_bar;
using vi::SearchEngine;

TEST(SearchEngines, TableAndIds) {
  // The comparison covers order as well as content, so moving an engine within the table fails
  // here.
  const auto engines = command_bar::search_engines();
  const std::vector<vi::SearchEngineInfo> expected{
      {SearchEngine::google, "google", "Google"},           {SearchEngine::bing, "bing", "Bing"},
      {SearchEngine::braveSearch, "brave", "Brave Search"}, {SearchEngine::duckDuckGo, "duckduckgo", "DuckDuckGo"},
      {SearchEngine::ecosia, "ecosia", "Ecosia"},           {SearchEngine::startpage, "startpage", "Startpage"},
  };
  EXPECT_EQ(engines, expected);
  for (const auto& info : engines) EXPECT_EQ(command_bar::search_engine(info.id), info.engine) << info.id;
  // Ids match by exact bytes: a display name, an unknown id, an empty one and one with a trailing
  // space fall back to Google and raise no error.
  for (const char* other : {"DuckDuckGo", "Google", "yahoo", "", "brave "}) {
    EXPECT_EQ(command_bar::search_engine(other), SearchEngine::google) << other;
  }
}

TEST(SearchEngines, SearchAddressesUseEachEnginesQueryKey) {
  for (const auto& info : command_bar::search_engines()) {
    const std::string address = command_bar::search_address(info.engine, "a b");
    EXPECT_TRUE(address.starts_with("https://")) << address;
    // Startpage names its parameter query where the others use q. Matching at the end of the
    // address also requires the search words to come last.
    const std::string key = info.engine == SearchEngine::startpage ? "?query=a+b" : "?q=a+b";
    EXPECT_TRUE(address.ends_with(key)) << address;
  }
  EXPECT_EQ(command_bar::search_address(SearchEngine::duckDuckGo, "x"), "https://duckduckgo.com/?q=x");
}

TEST(SearchEngines, FormEncoding) {
  EXPECT_EQ(command_bar::form_encode("new york"), "new+york");
  // A typed plus turns into %2B because a bare + already stands for a space; without that, "a+b"
  // and "a b" would search for the same thing.
  EXPECT_EQ(command_bar::form_encode("a+b & c#"), "a%2Bb+%26+c%23");
  EXPECT_EQ(command_bar::form_encode("a-b_c.d~e"), "a-b_c.d~e");
  // Encoding works on UTF-8 bytes, so one accented letter yields two escapes.
  EXPECT_EQ(command_bar::form_encode("é"), "%C3%A9");
  // The explicit length is needed because the literal begins with a NUL, which would otherwise end
  // the string at once.
  EXPECT_EQ(command_bar::form_encode(std::string("\0\n/", 3)), "%00%0A%2F");
}

TEST(CommandText, Cases) {
  using C = vi::CommandText;
  // Searching for nothing leaves just the part before the words, so the Google expectation below
  // adds only the encoded text.
  const std::string google = command_bar::search_address(SearchEngine::google, "");
  EXPECT_EQ(command_bar::command_text("   ", SearchEngine::google), C{C::Empty{}});
  EXPECT_EQ(command_bar::command_text(" news.test ", SearchEngine::google), C{C::Address{"https://news.test"}});
  EXPECT_EQ(command_bar::command_text("velmora://welcome", SearchEngine::bing), C{C::Address{"velmora://welcome"}});
  // A no-break space is trimmed like an ordinary one, while the blank between the words survives
  // and makes this a search.
  EXPECT_EQ(command_bar::command_text("\u00A0new york\t", SearchEngine::google), C{C::Search{google + "new+york"}});
  EXPECT_EQ(command_bar::command_text("é", SearchEngine::startpage),
            C{C::Search{"https://www.startpage.com/sp/search?query=%C3%A9"}});
}

namespace {

// The parameters are not in the order of TabEntry's fields: lastFront moves forward so that most
// calls can leave out the address, page and rest state.
vi::TabEntry tab(std::uint64_t id, std::string title, std::uint64_t lastFront, std::string url = "https://x.test/",
                 bool hasPage = true, vi::TabRest rest = vi::TabRest::awake) {
  return {id, std::move(title), std::move(url), hasPage, rest, lastFront};
}

}  // namespace

TEST(Ranking, RankOf) {
  const auto query = command_bar::make_query("New   York");
  // The checks below dereference the query, which is undefined for an empty optional, so the test
  // stops here if there is none.
  ASSERT_TRUE(query);
  EXPECT_EQ(query->text, "new york");
  // Lower ranks are better: 0 when the title begins with the normalised text, 1 when the title
  // holds the words in another way, 2 when the address is needed. "New  York" with two spaces gets
  // 1, since the query text has a single space.
  EXPECT_EQ(command_bar::rank_of(*query, "New York Times", ""), 0);
  EXPECT_EQ(command_bar::rank_of(*query, "New Yorker", ""), 0);
  EXPECT_EQ(command_bar::rank_of(*query, "New  York", ""), 1);
  EXPECT_EQ(command_bar::rank_of(*query, "Weather in New York", ""), 1);
  // "new" alone would fit Newsletter, but "york" is found nowhere, and one missing word rules the
  // entry out.
  EXPECT_EQ(command_bar::rank_of(*query, "Newsletter", "https://x.test/"), std::nullopt);
  EXPECT_EQ(command_bar::rank_of(*query, "Weather", "https://WWW.new-york.test/"), 2);
  EXPECT_FALSE(command_bar::make_query(" \t"));
}

TEST(Ranking, SearchTabsRanksThenFrontThenId) {
  const std::vector<vi::TabEntry> tabs{
      tab(1, "New York Times", 5),
      tab(2, "Weather in New York", 9),
      tab(3, "Newsletter", 7),
      tab(4, "Maps", 100, "https://www.york.test/#new"),  // "new" only in the dropped fragment
      tab(5, "Maps", 100, "https://www.york.test/new"),
      tab(6, "New York", 9),
      tab(7, "New York", 9),
  };
  // Tabs 6, 7 and 1 have rank 0; 6 and 7 were in front more recently than 1, and their tie goes to
  // the lower id. Tab 2 follows with rank 1. Tab 5 has the highest lastFront, yet comes last
  // because rank 2 is weighed first.
  EXPECT_EQ(command_bar::search_tabs("new york", tabs, std::nullopt, 10), (std::vector<std::uint64_t>{6, 7, 1, 2, 5}));
  // The third argument names a tab to leave out.
  EXPECT_EQ(command_bar::search_tabs("new york", tabs, 6, 10), (std::vector<std::uint64_t>{7, 1, 2, 5}));
  // The limit is applied after sorting; cutting the input first would have returned tab 1.
  EXPECT_EQ(command_bar::search_tabs("new york", tabs, std::nullopt, 2), (std::vector<std::uint64_t>{6, 7}));
  EXPECT_TRUE(command_bar::search_tabs("new york", tabs, std::nullopt, 0).empty());
  EXPECT_TRUE(command_bar::search_tabs(" \u3000", tabs, std::nullopt, 10).empty());
}

TEST(Ranking, SearchTabsSkipsTabsWithoutPageUnlessResting) {
  // The titles are equal, so only the page, the rest state and lastFront decide. A tab without a
  // page counts only while resting, and a waking tab counts if it has a page.
  const std::vector<vi::TabEntry> tabs{
      tab(1, "News", 1, "", false, vi::TabRest::awake),
      tab(2, "News", 2, "", false, vi::TabRest::waking),
      tab(3, "News", 3, "", false, vi::TabRest::resting),
      tab(4, "News", 4, "", true, vi::TabRest::waking),
  };
  EXPECT_EQ(command_bar::search_tabs("news", tabs, std::nullopt, 10), (std::vector<std::uint64_t>{4, 3}));
}

TEST(Ranking, SearchActions) {
  const std::vector<std::string> names{"New Tab", "New Window", "Reopen Closed Tab"};
  // Results are positions in names, so callers must keep the same list to look them up.
  EXPECT_EQ(command_bar::search_actions("new", names), (std::vector<std::uint32_t>{0, 1}));
  EXPECT_EQ(command_bar::search_actions("tab", names), (std::vector<std::uint32_t>{0, 2}));
  EXPECT_EQ(command_bar::search_actions("closed", names), (std::vector<std::uint32_t>{2}));
  // The words may come in any order, and the next check shows that beginnings of words are enough.
  EXPECT_EQ(command_bar::search_actions("window new", names), (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(command_bar::search_actions("re tab", names), (std::vector<std::uint32_t>{2}));
  EXPECT_TRUE(command_bar::search_actions("  ", names).empty());
}

TEST(Site, SiteOfAndSameSite) {
  EXPECT_EQ(command_bar::site_of("https://WWW.News.test/x"), "news.test");
  EXPECT_EQ(command_bar::site_of("http://news.test:8080/"), "news.test:8080");
  EXPECT_EQ(command_bar::site_of("https://me@news.test/"), "news.test");
  EXPECT_EQ(command_bar::site_of("https://www./"), std::nullopt);
  EXPECT_EQ(command_bar::site_of("velmora://welcome"), std::nullopt);
  EXPECT_EQ(command_bar::site_of("about:blank"), std::nullopt);
  EXPECT_EQ(command_bar::site_of("http://www"), "www");
  EXPECT_TRUE(command_bar::command_bar_has_site("https://news.test/a"));
  EXPECT_FALSE(command_bar::command_bar_has_site("about:blank"));
  EXPECT_FALSE(command_bar::command_bar_has_site("https://"));
  EXPECT_TRUE(command_bar::is_same_site("news.test", "https://www.NEWS.test/a"));
  EXPECT_TRUE(command_bar::is_same_site("NEWS.test", "https://news.test/a"));
  EXPECT_FALSE(command_bar::is_same_site("news.test", "https://shop.news.test/"));
  // The second argument has to be a full address; a bare host has no site to compare.
  EXPECT_FALSE(command_bar::is_same_site("news.test", "news.test"));
  EXPECT_FALSE(command_bar::is_same_site("news.test", "http://news.test:8080/"));
  // An address without a site must not equal an empty site, which would happen if the missing
  // value were turned into an empty string.
  EXPECT_FALSE(command_bar::is_same_site("", "https://www./"));
}
