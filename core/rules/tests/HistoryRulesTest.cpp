#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/rules/history/HistoryRules.hpp"

namespace history = velmora_core::history;
namespace vi = velmora_interface;

TEST(HistoryRules, VisitUrl) {
  const std::string base8192 = "https://a.test/" + std::string(8192 - 15, 'x');
  ASSERT_EQ(base8192.size(), 8192u);
  struct Case {
    std::optional<std::string> previous;
    std::string current;
    std::optional<std::string> recorded;
  };
  const Case cases[] = {
      {std::nullopt, "https://news.test/a#top", "https://news.test/a"},
      {"https://news.test/a#other", "https://news.test/a#top", std::nullopt},
      {"https://news.test/a", "https://news.test/a", std::nullopt},
      {"https://news.test/b", "https://news.test/a#top", "https://news.test/a"},
      {std::nullopt, "HTTPS://News.Test/A", "HTTPS://News.Test/A"},
      {std::nullopt, "Http:whatever", "Http:whatever"},
      {std::nullopt, "ftp://files.test/", std::nullopt},
      {std::nullopt, "file:///tmp/a", std::nullopt},
      {std::nullopt, "about:blank", std::nullopt},
      {std::nullopt, "data:text/plain,hi", std::nullopt},
      {std::nullopt, "velmora://welcome", std::nullopt},
      {std::nullopt, "news.test", std::nullopt},
      {std::nullopt, "#https:", std::nullopt},
      {std::nullopt, " https://news.test", std::nullopt},
      {std::nullopt, base8192 + "#" + std::string(10000, 'f'), base8192},
      {std::nullopt, base8192 + "y#f", std::nullopt},
      // The case of the address counts when it is compared with the previous one.
      {"https://news.test/A", "https://news.test/a", "https://news.test/a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(history::visit_url(c.previous, c.current), c.recorded) << c.current.substr(0, 40);
  }
}

TEST(HistoryRules, RecentName) {
  std::string sixty(60, 'n');
  std::string wide;
  for (int i = 0; i < 61; ++i) wide += "\u00E9";
  std::string wideCut;
  for (int i = 0; i < 59; ++i) wideCut += "\u00E9";
  struct Case {
    std::string url;
    std::string title;
    std::string name;
  };
  const Case cases[] = {
      {"https://news.test/", "  Top \t stories\n\u00A0today\u3000", "Top stories today"},
      {"https://news.test/a?b", "", "news.test/a?b"},
      {"https://news.test/a", " \t\u2028 ", "news.test/a"},
      {"about:blank", "", "about:blank"},
      {"x://y://z", "", "y://z"},
      {"https://a.test", sixty, sixty},
      {"https://a.test", sixty + "m", std::string(59, 'n') + "\u2026"},
      {"https://a.test", wide, wideCut + "\u2026"},
      {"https://" + std::string(70, 'h'), "", std::string(59, 'h') + "\u2026"},
  };
  for (const auto& c : cases) EXPECT_EQ(history::recent_name(c.url, c.title), c.name) << c.title;
}

// A page's title as shown: the imported names' rule (controls dropped, a title that could reorder
// its neighbours isolated), and nothing when nothing visible is left, so that the address shows.
TEST(HistoryRules, ShownTitle) {
  const std::string fsi = "\u2068", pdi = "\u2069";
  struct Case {
    std::string title;
    std::string shown;
  };
  const Case cases[] = {
      {"Plain title", "Plain title"},
      {"  News\u00A0today  ", "News\u00A0today"},
      {"Bell\u0007 and\u001B escape", "Bell and escape"},
      {"C1\u0080\u009F gone", "C1 gone"},
      {"Line\nbreak\ttab\u0085next", "Line break tab next"},
      {"\u202Egnp.exe", fsi + "\u202Egnp.exe" + pdi},
      {"a\u2066b", fsi + "a\u2066b" + pdi + pdi},
      {"stray\u2069end", fsi + "strayend" + pdi},
      {"\u200B\u200C\u200D\u2060\uFEFF", ""},
      {"\u202E\u2066\u2069", ""},
      {"\u0001\u0002 \u00A0", ""},
      {"", ""},
      {"\u200B\u05D0", "\u200B\u05D0"},
      {std::string(1100, 't'), std::string(history::longestTitle, 't')},
      {std::string("bad\xFF"), "bad\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(history::shown_title(c.title), c.shown) << c.title.substr(0, 40);
  // The imported tabs' titles follow the same rule, only keeping what shows as nothing.
  EXPECT_EQ(history::fitted_title("\u200B"), "\u200B");
  EXPECT_EQ(history::fitted_title("x\u0007\u202Ey"), fsi + "x\u202Ey" + pdi);
}

namespace {

std::vector<vi::RecentPage> numbered(int count) {
  std::vector<vi::RecentPage> pages;
  for (int i = 1; i <= count; ++i)
    pages.push_back({"https://p" + std::to_string(i) + ".test", "P" + std::to_string(i)});
  return pages;
}

}  // namespace

TEST(HistoryRules, RecentAfterVisit) {
  auto list = history::recent_after_visit({}, "https://a.test");
  EXPECT_EQ(list, (std::vector<vi::RecentPage>{{"https://a.test", ""}}));

  list = history::recent_after_visit(numbered(10), "https://new.test");
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list[0], (vi::RecentPage{"https://new.test", ""}));
  EXPECT_EQ(list[9].url, "https://p9.test");

  list = history::recent_after_visit(numbered(10), "https://p7.test");
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list[0], (vi::RecentPage{"https://p7.test", "P7"}));
  EXPECT_EQ(list[7].url, "https://p8.test");
  EXPECT_EQ(list[9].url, "https://p10.test");

  // A list longer than 10 (from an older store) is cut; repeated addresses go with the visited one.
  auto pages = numbered(12);
  pages.push_back({"https://p2.test", "again"});
  list = history::recent_after_visit(pages, "https://p2.test");
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list[0], (vi::RecentPage{"https://p2.test", "P2"}));
  EXPECT_EQ(list[1].url, "https://p1.test");
  EXPECT_EQ(list[9].url, "https://p10.test");
}

TEST(HistoryRules, RecentAfterTitle) {
  std::vector<vi::RecentPage> pages{{"https://a.test", ""}, {"https://b.test", "B"}, {"https://a.test", "old"}};
  EXPECT_EQ(history::recent_after_title(pages, "https://a.test", " \n "), pages);
  EXPECT_EQ(history::recent_after_title(pages, "https://z.test", "Zed"), pages);
  EXPECT_EQ(history::recent_after_title(pages, "https://a.test", "  Alpha  page "),
            (std::vector<vi::RecentPage>{
                {"https://a.test", "Alpha  page"}, {"https://b.test", "B"}, {"https://a.test", "Alpha  page"}}));
}

TEST(HistoryRules, KeepHistorySetting) {
  using K = vi::KeepHistory;
  EXPECT_EQ(history::keep_history("day"), K::day);
  EXPECT_EQ(history::keep_history("week"), K::week);
  EXPECT_EQ(history::keep_history("month"), K::month);
  EXPECT_EQ(history::keep_history("year"), K::year);
  EXPECT_EQ(history::keep_history("Week"), K::year);
  EXPECT_EQ(history::keep_history(""), K::year);
  EXPECT_EQ(history::keep_history_choices(), (std::vector<vi::KeepHistoryChoice>{{K::day, "day", "One day"},
                                                                                 {K::week, "week", "One week"},
                                                                                 {K::month, "month", "One month"},
                                                                                 {K::year, "year", "One year"}}));

  EXPECT_TRUE(history::history_keep_shortens(K::year, K::month));
  EXPECT_FALSE(history::history_keep_shortens(K::day, K::week));
  EXPECT_FALSE(history::history_keep_shortens(K::week, K::week));
}

TEST(HistoryRules, PruneTimes) {
  using K = vi::KeepHistory;
  constexpr auto least = std::numeric_limits<std::int64_t>::min();
  constexpr auto most = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(history::history_prune_before(0, K::year), -31'536'000'000);
  EXPECT_EQ(history::history_prune_before(86'400'000, K::day), 0);
  EXPECT_EQ(history::history_prune_before(0, K::month), -2'592'000'000);
  EXPECT_EQ(history::history_prune_before(least + 5, K::week), least);

  EXPECT_FALSE(history::history_prune_due(0, 86'399'999));
  EXPECT_TRUE(history::history_prune_due(0, 86'400'000));
  EXPECT_FALSE(history::history_prune_due(100, 50));
  EXPECT_TRUE(history::history_prune_due(least, most));
  EXPECT_FALSE(history::history_prune_due(most, least));
}
