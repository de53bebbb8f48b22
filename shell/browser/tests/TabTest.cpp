/*
 * Checks a Tab by itself, without a browser model. What a tab shows, such as its title, address,
 * letter and memory figure, is worked out from the properties set on it: the page state, the
 * error, the rest state and the history flag. The tests change a local PageState or TabError and
 * hand it over again with set, since editing the local value alone does not reach the tab. Each
 * test makes its own TabCounters, so numbering starts afresh.
 */
#include <gtest/gtest.h>

#include "shell/browser/Tab.hpp"
#include "shell/browser/tests/ModelTestSupport.hpp"

namespace velmora::browser {
namespace {

using testing::url;

// Making a tab takes one id and one front stamp from the shared counters. Two tabs use up stamps 1
// and 2, so the next one handed out is 3.
TEST(Tab, CountersGiveIdsAndFrontStampsInOrder) {
  TabCounters counters;
  Tab first(counters, "A");
  Tab second(counters, "B");
  EXPECT_EQ(first.id, 1u);
  EXPECT_EQ(first.lastFront, 1u);
  EXPECT_EQ(second.id, 2u);
  EXPECT_EQ(second.lastFront, 2u);
  EXPECT_EQ(counters.nextFront(), 3u);
}

TEST(Tab, NewTabReadsAsBlank) {
  TabCounters counters;
  Tab tab(counters, "A");
  EXPECT_EQ(tab.title(), "New tab");
  EXPECT_EQ(tab.figure(MemoryFigures::shown), std::nullopt);
  EXPECT_EQ(tab.letter(), std::nullopt);
  // A tab without any address counts as internal.
  EXPECT_TRUE(tab.isInternal());
  EXPECT_FALSE(tab.hasPage());
  EXPECT_FALSE(tab.hasLivePage());
  EXPECT_EQ(tab.addressString(), std::nullopt);
}

struct TitleCase {
  const char* address;
  const char* title;
  const char* expected;
};

TEST(Tab, TitleFollowsItsRules) {
  const TitleCase cases[] = {
      {"https://example.com/a", "", "example.com"},
      {"https://example.com/a", "Hello", "Hello"},
      {"file:///home/me/notes.txt", "", "notes.txt"},
      {"about:blank", "", "about:blank"},
      {"file:///", "", "file:///"},
      {"https://b\xC3\xBC"
       "cher.example/",
       "", "xn--bcher-kva.example"},
      // A page's title is shown without controls; one with nothing visible left gives the address.
      {"https://example.com/a", "Bell\a and\u009B more", "Bell and more"},
      {"https://example.com/a", "\u200B\u200D\uFEFF", "example.com"},
      {"https://example.com/a", "  \u00A0", "example.com"},
      {"file:///home/me/notes.txt", "\u202E\u2069", "notes.txt"},
      {"https://example.com/a", "\u202Egnp.exe", "\u2068\u202Egnp.exe\u2069"},
  };
  TabCounters counters;
  for (const auto& c : cases) {
    Tab tab(counters, "K");
    PageState page;
    page.url = url(c.address);
    // An empty title in the table leaves the page's title unset rather than setting it to an empty
    // string.
    if (*c.title) page.title = c.title;
    tab.page.set(page);
    EXPECT_EQ(tab.title(), c.expected) << c.address;
  }
}

// An error that names its host replaces the page's title, and shownURL gives the error's address.
// With namesHost off the page's title returns, and showing history then overrides that.
TEST(Tab, ErrorNamingItsHostAndHistoryPageWin) {
  TabCounters counters;
  Tab tab(counters, "K");
  PageState page;
  page.url = url("https://a.example/");
  page.title = "Page";
  tab.page.set(page);
  TabError error;
  error.url = url("https://failing.example/x");
  error.namesHost = true;
  tab.error.set(error);
  EXPECT_EQ(tab.title(), "failing.example");
  EXPECT_EQ(tab.shownURL(), url("https://failing.example/x"));
  error.namesHost = false;
  tab.error.set(error);
  EXPECT_EQ(tab.title(), "Page");
  tab.showsHistory.set(true);
  EXPECT_EQ(tab.title(), "History");
}

TEST(Tab, FigureAndLetter) {
  TabCounters counters;
  Tab tab(counters, "K");
  PageState page;
  page.url =
      url("https://\xC3\x9F"
          "x.example/");
  page.isLoading = true;
  tab.page.set(page);
  tab.memoryFigure.set("12 MB");
  EXPECT_EQ(tab.figure(MemoryFigures::shown), "12 MB");  // no page: not loading
  tab.setNavigator(std::shared_ptr<PageNavigator>());
  // The word for a resting tab appears even when memory figures are hidden; an awake tab then
  // shows nothing.
  tab.restState.set(RestState::resting);
  EXPECT_EQ(tab.figure(MemoryFigures::hidden), "resting");
  tab.restState.set(RestState::awake);
  EXPECT_EQ(tab.figure(MemoryFigures::hidden), std::nullopt);
  // A sharp s upper-cases to two letters.
  PageState titled = page;
  titled.title =
      "\xC3\x9F"
      "eite";
  tab.page.set(titled);
  EXPECT_EQ(tab.letter(), "SS");
  // What is drawn as nothing before the first letter is passed over.
  titled.title = "\u202Eabc";
  tab.page.set(titled);
  EXPECT_EQ(tab.letter(), "A");
  // The scheme is matched without regard to case, and only the scheme counts: a web host that
  // merely starts with the same word is not internal.
  PageState internal = page;
  internal.url = url("VELMORA://welcome");
  tab.page.set(internal);
  EXPECT_TRUE(tab.isInternal());
  internal.url = url("https://velmora.example/");
  tab.page.set(internal);
  EXPECT_FALSE(tab.isInternal());
}

// A failed address stays visible until a new load begins, at which point the loading page's
// address takes over even though the error is still set.
TEST(Tab, AddressStringPrefersTheErrorOnlyWhileNothingLoads) {
  TabCounters counters;
  Tab tab(counters, "K");
  PageState page;
  page.url = url("https://page.example/");
  tab.page.set(page);
  TabError error;
  error.url = url("https://error.example/");
  tab.error.set(error);
  EXPECT_EQ(tab.addressString(), "https://error.example/");
  page.isLoading = true;
  tab.page.set(page);
  EXPECT_EQ(tab.addressString(), "https://page.example/");
}

TEST(Tab, RestingFactory) {
  TabCounters counters;
  // Without an address there is nothing to bring back, so the factory returns null, whatever the
  // title.
  EXPECT_EQ(Tab::resting(counters, "", "x"), nullptr);
  auto tab = Tab::resting(counters, "https://h.example/path", "");
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->title(), "h.example");
  EXPECT_EQ(tab->restState.peek(), RestState::resting);
  EXPECT_EQ(tab->restedPage, RestedPage{});
  EXPECT_EQ(tab->sessionKey.size(), 36u);
  // Comparing with its own C string fails if the key holds a zero character, because the C string
  // would end there.
  EXPECT_EQ(tab->sessionKey, std::string(tab->sessionKey).c_str());
  for (char c : tab->sessionKey) EXPECT_FALSE(c >= 'a' && c <= 'z');
}

// Setting the same navigator again keeps hasOpeningPage; a different one or null clears it.
TEST(Tab, NavigatorChangeRule) {
  TabCounters counters;
  Tab tab(counters, "K");
  // Does nothing in every method. The test needs two navigators that differ only in being separate
  // objects.
  struct Nothing : PageNavigator {
    void open(const Url&) override {}
    void back() override {}
    void forward() override {}
    void reload() override {}
    void stop() override {}
    base::Task<bool> find(std::string, FindDirection) override { co_return false; }
    base::Task<std::optional<MatchCount>> countMatches(std::string, int) override { co_return std::nullopt; }
    void setZoom(double) override {}
    void resetMagnification() override {}
    bool isMagnified() const override { return false; }
  };
  auto page = std::make_shared<Nothing>();
  tab.setNavigator(page);
  EXPECT_TRUE(tab.hasPage());
  tab.hasOpeningPage = true;
  tab.setNavigator(page);
  EXPECT_TRUE(tab.hasOpeningPage);
  tab.setNavigator(std::make_shared<Nothing>());
  EXPECT_FALSE(tab.hasOpeningPage);
  tab.hasOpeningPage = true;
  tab.setNavigator(nullptr);
  EXPECT_FALSE(tab.hasOpeningPage);
  EXPECT_FALSE(tab.hasPage());
}

// The result of set tells whether the value changed. Writing an equal state gives false, while a
// new progress alone is enough for true.
TEST(Tab, EqualWritesTellNobody) {
  TabCounters counters;
  Tab tab(counters, "K");
  PageState page;
  page.url = url("https://a.example/");
  tab.page.set(page);
  EXPECT_FALSE(tab.page.set(page));
  page.progress = 0.5;
  EXPECT_TRUE(tab.page.set(page));
}

// An unset text and an empty one are different values, for a page's title as for the last field of
// FindState.
TEST(PageValues, Equality) {
  PageState a;
  PageState b;
  EXPECT_EQ(a, b);
  b.title = "";
  EXPECT_NE(a, b);
  FindState f1{"w", false, std::nullopt};
  FindState f2{"w", false, std::string()};
  EXPECT_NE(f1, f2);
}

}  // namespace
}  // namespace velmora::browser
