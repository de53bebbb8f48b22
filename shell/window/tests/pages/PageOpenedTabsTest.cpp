#include <algorithm>
#include <filesystem>

#include "shell/downloads/Downloads.hpp"
#include "shell/window/tests/pages/PageScript.hpp"
#include "shell/window/tests/pages/RecordingBar.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"
#include "tests/support/RealInput.hpp"

// Windows a page asks for become tabs of the window, and pages close the tabs they opened.
namespace velmora::window::testing {
namespace {

using namespace std::chrono_literals;

class PageOpenedTabsTest : public WindowFixture {
 protected:
  browser::Url urlOf(const std::string& path) const { return *browser::Url::parse(server_.url(path)); }

  // Opens a window on `/`, waits for it and clicks the top-left of its page.
  BrowserWindowController& openAndClick() {
    auto& window = open(WindowOpening::addresses({urlOf("/")}));
    EXPECT_TRUE(waitForLoad("/"));
    EXPECT_TRUE(testsupport::focusWindow(window.window()));
    EXPECT_TRUE(testsupport::spinUntil(
        [&] { return laidOutAtViewWidth(WEBKIT_WEB_VIEW(window.browser().shownPage()->gobj())); }));
    testsupport::clickAt(*window.browser().shownPage(), 40, 40);
    return window;
  }

  // The window's downloads go to a list of the test's own, saving into the test's folder.
  void keepDownloads() {
    downloads_ = std::make_unique<downloads::Downloads>(folder_.path(), clock_);
    standard_->views().setDownloads(downloads_.get());
  }
  bool firstDownloadFinished() const {
    const auto& items = downloads_->items().peek();
    return !items.empty() && items.front().state == downloads::DownloadState::finished;
  }

  std::vector<std::string> titles() {
    std::vector<std::string> out;
    for (const auto id : window_->model().shownTabIDs()) {
      out.push_back(window_->model().tab(id)->page.peek().title.value_or(""));
    }
    return out;
  }

  std::unique_ptr<downloads::Downloads> downloads_;
};

struct OpeningCase {
  const char* name;
  const char* opener;
  // The opener's title and the opened page's, once both settled.
  std::vector<std::string> titles;
};

class PageOpenedWindowTest : public PageOpenedTabsTest, public ::testing::WithParamInterface<OpeningCase> {};

// A link for a new window and a script's window.open become a tab in front of the opener, whose
// page is related to the opener's: it reaches the opening page through window.opener, unless the
// link asked for no opener (the engine's default for a new-window link).
TEST_P(PageOpenedWindowTest, BecomesATabInFrontThatReachesItsOpener) {
  server_.page("/", clickablePage(GetParam().opener));
  server_.page("/opened",
               "<title>opened</title><script>"
               "document.title = window.opener ? 'opener yes' : 'opener no';"
               "if (window.opener) window.opener.document.title = 'reached back';</script>");
  auto& window = openAndClick();
  const auto first = window.model().shownTabIDs().front();
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.model().shownTabIDs().size() == 2; }));
  const auto opened = window.model().activeTab();
  ASSERT_NE(opened->id, first);
  EXPECT_TRUE(opened->openedByPage);
  EXPECT_TRUE(opened->hasOpeningPage);
  EXPECT_TRUE(opened->returnsToOpener);
  EXPECT_EQ(opened->openedBy, first);
  ASSERT_TRUE(waitForLoad("/opened"));
  EXPECT_TRUE(testsupport::spinUntil([&] { return titles() == GetParam().titles; }))
      << ::testing::PrintToString(titles());
  // The opened tab's page is the one on screen, with the keyboard in it.
  EXPECT_EQ(window.browser().shownPage()->get_parent(), &window.browser().pageArea());
  EXPECT_TRUE(testsupport::spinUntil([&] { return window.browser().shownPage()->has_focus(); }));
  EXPECT_EQ(std::ranges::count(announced, std::pair<std::string, int>{"Opened in a new tab", 10}), 0);
}

INSTANTIATE_TEST_SUITE_P(Openings, PageOpenedWindowTest,
                         ::testing::Values(OpeningCase{"Link",
                                                       "<a class=area target=_blank rel=opener href='/opened'>open</a>",
                                                       {"reached back", "opener yes"}},
                                           OpeningCase{"Script",
                                                       "<div class=area onclick=\"window.open('/opened')\">open</div>",
                                                       {"reached back", "opener yes"}},
                                           OpeningCase{"LinkWithoutOpener",
                                                       "<a class=area target=_blank href='/opened'>open</a>",
                                                       {"Opener", "opener no"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A window asked for by a page that is no longer in front opens behind and is only announced.
TEST_F(PageOpenedTabsTest, AWindowAskedForFromATabBehindOpensBehindAndIsAnnounced) {
  // The engine lets a timer set within a click open a window for up to a second.
  server_.page("/", clickablePage("<div class=area onclick=\"document.title = 'clicked';"
                                  "setTimeout(() => window.open('/opened'), 600)\">open</div>"));
  server_.page("/other", "<title>other</title>");
  server_.page("/opened", "<title>opened</title>");
  auto& window = open(WindowOpening::addresses({urlOf("/"), urlOf("/other")}));
  ASSERT_TRUE(waitForLoad("/"));
  const auto tabs = window.model().shownTabIDs();
  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  testsupport::clickAt(*window.browser().shownPage(), 40, 40);
  ASSERT_TRUE(testsupport::spinUntil([&] { return active()->page.peek().title == "clicked"; }));
  window.model().selectTab(tabs[1]);
  window.browser().showActivePage();
  announced.clear();
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.model().shownTabIDs().size() == 3; }));
  const auto opened = window.model().tab(window.model().shownTabIDs()[1]);
  EXPECT_EQ(opened->openedBy, tabs[0]);
  EXPECT_FALSE(opened->returnsToOpener);
  EXPECT_EQ(window.model().activeTabID(), tabs[1]);
  EXPECT_TRUE(testsupport::spinUntil([&] {
    return std::ranges::count(announced, std::pair<std::string, int>{"Opened in a new tab", 10}) == 1;
  }));
  EXPECT_TRUE(testsupport::spinUntil([&] { return server_.hits("/opened") == 1; }));
}

// A blank window that its opener makes speak names the opener, not "This page".
TEST_F(PageOpenedTabsTest, ADialogOfABlankWindowNamesThePageThatOpenedIt) {
  server_.page("/", clickablePage("<div class=area onclick=\"const w = window.open();"
                                  "setTimeout(() => w.alert('Your account is locked'), 300)\">open</div>"));
  auto& window = openAndClick();
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().sheets().dialogSheet() != nullptr; }));
  const auto prompt = window.model().requests().dialogWords();
  ASSERT_TRUE(prompt);
  EXPECT_EQ(std::get<velmora_interface::DialogWordsRecord>(prompt->words).heading,
            "127.0.0.1:" + std::to_string(server_.port()) + " says");
  window.browser().sheets().dialogSheet()->end(requests::SheetEnding::firstButton);
}

TEST_F(PageOpenedTabsTest, APageClosesTheTabItOpenedAndItCanBeReopened) {
  server_.page("/", clickablePage("<div class=area onclick=\"window.open('/closing')\">open</div>"));
  server_.page("/closing", "<title>closing</title><script>setTimeout(() => window.close(), 200)</script>");
  std::vector<sessions::ClosedTab> kept;
  services_.keepClosedTab = [&](sessions::ClosedTab closed) { kept.push_back(std::move(closed)); };
  log::LogRecorder logs;
  auto& window = openAndClick();
  const auto first = window.model().shownTabIDs().front();
  ASSERT_TRUE(testsupport::spinUntil([&] { return server_.hits("/closing") == 1; }));
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.model().shownTabIDs().size() == 1; }));
  EXPECT_EQ(window.model().activeTabID(), first);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_TRUE(kept.front().url.ends_with("/closing"));
  const auto lines = logs.messages("pages");
  EXPECT_EQ(std::ranges::count(lines, "Closed a tab at its page's request"), 1);
}

TEST_F(PageOpenedTabsTest, ATabTheUserOpenedStaysWhenItsPageAsksToClose) {
  server_.page("/closing", "<title>closing</title><script>setTimeout(() => window.close(), 0)</script>");
  log::LogRecorder logs;
  auto& window = open(WindowOpening::addresses({urlOf("/closing")}));
  ASSERT_TRUE(waitForLoad("/closing"));
  ASSERT_TRUE(testsupport::spinUntil([&] {
    return std::ranges::count(logs.messages("pages"),
                              "Kept a tab open: its page asked to close it, and no page opened it") == 1;
  }));
  testsupport::spinFor(100ms);
  EXPECT_EQ(window.model().shownTabIDs().size(), 1u);
  EXPECT_TRUE(active()->hasPage());
}

// Resting and waking gives the tab another page: the one it was opened with is gone, and the new
// one may not close the tab.
TEST_F(PageOpenedTabsTest, AnOpenedTabThatRestedAndWokeStaysWhenItsPageAsksToClose) {
  server_.page("/", clickablePage("<div class=area onclick=\"window.open('/closer')\">open</div>"));
  server_.page("/closer", clickablePage("<div class=area onclick='window.close()'>close</div>"));
  log::LogRecorder logs;
  auto& window = openAndClick();
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.model().shownTabIDs().size() == 2; }));
  const auto opened = window.model().activeTab();
  ASSERT_TRUE(waitForLoad("/closer"));
  ASSERT_TRUE(restAndWake(opened->id));
  EXPECT_FALSE(opened->hasOpeningPage);
  ASSERT_TRUE(testsupport::spinUntil([&] {
    return opened->restState.peek() == browser::RestState::awake && window.browser().layers().wakingCover() == nullptr;
  }));
  ASSERT_TRUE(waitForLoad("/closer"));
  testsupport::clickAt(*window.browser().shownPage(), 40, 40);
  ASSERT_TRUE(testsupport::spinUntil([&] {
    return std::ranges::count(logs.messages("pages"),
                              "Kept a tab open: its page asked to close it, and no page opened it") == 1;
  }));
  testsupport::spinFor(100ms);
  EXPECT_EQ(window.model().shownTabIDs().size(), 2u);
  EXPECT_EQ(window.model().activeTabID(), opened->id);
}

TEST_F(PageOpenedTabsTest, ANewTabWhoseFirstLoadBecomesADownloadCloses) {
  server_.page("/", clickablePage("<a class=area target=_blank href='/file'>get</a>"));
  server_.attachment("/file", "notes.txt", "some notes", "text/plain");
  keepDownloads();
  std::vector<sessions::ClosedTab> kept;
  services_.keepClosedTab = [&](sessions::ClosedTab closed) { kept.push_back(std::move(closed)); };
  log::LogRecorder logs;
  auto& window = openAndClick();
  const auto first = window.model().shownTabIDs().front();
  ASSERT_TRUE(testsupport::spinUntil([&] { return server_.hits("/file") == 1; }));
  ASSERT_TRUE(testsupport::spinUntil([&] { return firstDownloadFinished(); }));
  EXPECT_TRUE(std::filesystem::exists(folder_.path() / "notes.txt"));
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.model().shownTabIDs().size() == 1; }));
  EXPECT_EQ(window.model().activeTabID(), first);
  // The empty tab is not kept for reopening.
  EXPECT_TRUE(kept.empty());
  EXPECT_EQ(std::ranges::count(logs.messages("pages"), "Closed a new tab whose first load became a download"), 1);
}

// An address that turns into a download, typed for a new tab, handed over by another program or
// typed over a page: the download goes on, and no tab is left showing the download's address —
// a tab opened for it closes, a tab that showed a page shows it again.
TEST_F(PageOpenedTabsTest, AnAddressThatBecomesADownloadLeavesNoTabBehindForIt) {
  server_.page("/a", "<title>A</title>");
  server_.attachment("/file", "notes.txt", "some notes", "text/plain");
  keepDownloads();
  std::vector<sessions::ClosedTab> kept;
  services_.keepClosedTab = [&](sessions::ClosedTab closed) { kept.push_back(std::move(closed)); };
  enum class Way { typedForANewTab, handedOver, typedOverAPage };
  for (const Way way : {Way::typedForANewTab, Way::handedOver, Way::typedOverAPage}) {
    SCOPED_TRACE(static_cast<int>(way));
    const int hits = server_.hits("/file");
    auto& window = open(WindowOpening::addresses({urlOf("/a")}));
    ASSERT_TRUE(waitForLoad("/a"));
    const auto first = window.model().shownTabIDs().front();
    switch (way) {
      case Way::typedForANewTab:
        window.model().openAddress(urlOf("/file"), browser::TabChoice::newTab);
        break;
      case Way::handedOver:
        window.browser().openAddresses({urlOf("/file")}, browser::Activation::activatesFirst);
        break;
      case Way::typedOverAPage:
        window.model().openAddress(urlOf("/file"), browser::TabChoice::current);
        break;
    }
    ASSERT_TRUE(testsupport::spinUntil([&] { return server_.hits("/file") == hits + 1; }));
    ASSERT_TRUE(testsupport::spinUntil([&] { return firstDownloadFinished(); }));
    // A tab opened for the address closes once the engine has told that its load became a download,
    // which on a busy machine may come after the download finished.
    EXPECT_TRUE(
        testsupport::spinUntil([&] { return window.model().shownTabIDs() == std::vector<browser::TabId>{first}; }));
    // A tab that showed a page shows it again once the engine has told the same, which on a busy
    // machine may also come after the download finished.
    EXPECT_TRUE(testsupport::spinUntil([&] {
      const auto shown = active();
      if (!shown) return false;
      const auto page = shown->page.peek();
      return page.url && page.url->text() == server_.url("/a") && !page.isLoading;
    }));
    testsupport::spinFor(300ms);
    EXPECT_EQ(window.model().shownTabIDs(), std::vector<browser::TabId>{first});
    EXPECT_EQ(window.model().activeTabID(), first);
    const auto tab = active();
    ASSERT_TRUE(tab);
    const auto& url = tab->page.peek().url;
    EXPECT_EQ(url ? url->text() : "", server_.url("/a"));
    EXPECT_EQ(tab->page.peek().title.value_or(""), "A");
    EXPECT_EQ(window.model().addressText(), server_.url("/a"));
    EXPECT_FALSE(tab->page.peek().isLoading);
    EXPECT_TRUE(kept.empty()) << "a tab opened only for a download is not kept for reopening";
    window_.reset();
  }
}

// A window opened for an address that turns into a download (handed over by another program at
// launch): its only tab is not closed but left blank, asking for an address.
TEST_F(PageOpenedTabsTest, AWindowsOnlyTabWhoseLoadBecomesADownloadIsLeftBlankAskingForAnAddress) {
  server_.attachment("/file", "notes.txt", "some notes", "text/plain");
  keepDownloads();
  std::vector<CommandBarPurpose> opened;
  auto& window = open(WindowOpening::addresses({urlOf("/file")}));
  window.browser().setCommandBar(std::make_unique<RecordingBar>(opened));
  const auto only = window.model().shownTabIDs();
  ASSERT_EQ(only.size(), 1u);
  ASSERT_TRUE(testsupport::spinUntil([&] { return firstDownloadFinished(); }));
  ASSERT_TRUE(testsupport::spinUntil([&] { return !active()->hasPage(); }));
  EXPECT_EQ(window.model().shownTabIDs(), only);
  EXPECT_TRUE(active()->isBlank());
  EXPECT_EQ(window.model().addressText(), "");
  EXPECT_EQ(opened, std::vector<CommandBarPurpose>{CommandBarPurpose::thisTab});
}

}  // namespace
}  // namespace velmora::window::testing
