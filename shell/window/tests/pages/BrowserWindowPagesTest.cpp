#include <arpa/inet.h>
#include <gdk/gdkkeysyms.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "shell/base/UserDefaults.hpp"
#include "shell/downloads/Downloads.hpp"
#include "shell/window/IsolatedTitle.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"
#include "tests/support/RealInput.hpp"
#include "tests/support/Screenshot.hpp"

namespace velmora::window::testing {
namespace {

using namespace std::chrono_literals;

// History's recorder as the window sees it, keeping every report.
struct RecordingReports final : history::HistoryReports {
  // Drops a visit to the same address as the one before it: a, a, b is kept as a, b, while a, b, a
  // keeps all three. A visit without a nest id is stored with an empty string.
  void recordVisit(const std::string& url, std::uint64_t, std::optional<std::string> nestId) override {
    if (visits.empty() || visits.back().first != url) visits.emplace_back(url, nestId.value_or(""));
  }
  // Skips missing and empty titles and a repeat of the last one kept, so the list shows the
  // changes and not how often a title was reported.
  void recordTitle(const std::optional<std::string>& title, std::uint64_t) override {
    if (title && !title->empty() && (titles.empty() || titles.back() != *title)) titles.push_back(*title);
  }
  void seed(std::uint64_t, const std::string&, const std::string&) override {}
  void forget(std::uint64_t tab) override { forgotten.push_back(tab); }
  std::vector<std::pair<std::string, std::string>> visits;
  std::vector<std::string> titles;
  std::vector<std::uint64_t> forgotten;
};

class BrowserWindowPagesTest : public WindowFixture {};

// A loopback port nobody listens on: taken from the system, then let go.
int closedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still zero here, which lets the system choose a free one; getsockname then reads
  // back which it was.
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  // The socket address holds the port in network byte order, while the address text built from it
  // needs host order.
  return ntohs(address.sin_port);
}

TEST_F(BrowserWindowPagesTest, TitleFollowsTheActiveTab) {
  server_.page("/one", "<title>First page</title><p>one");
  server_.page("/two", "<title>Second page</title><p>two");
  auto& window = open(WindowOpening::addresses({urlOf(server_, "/one"), urlOf(server_, "/two")}));
  ASSERT_TRUE(waitForLoad("/one"));
  // The window wraps a page's title in isolating characters, so the expected text goes through the
  // same function instead of being compared bare.
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.window().get_title().raw() == isolatedTitle("First page"); }));
  const auto tabs = window.model().shownTabIDs();
  ASSERT_EQ(tabs.size(), 2u);
  window.model().selectTab(tabs[1]);
  window.browser().showActivePage();
  ASSERT_TRUE(
      testsupport::spinUntil([&] { return window.window().get_title().raw() == isolatedTitle("Second page"); }));
  EXPECT_EQ(window.browser().shownPage()->get_parent(), &window.browser().pageArea());
}

// A right-to-left override in a page's title ends with the title: the window title isolates it.
TEST_F(BrowserWindowPagesTest, AnOverrideInAPageTitleStaysInsideTheWindowTitle) {
  // U+202E, then a U+2069 that would end an isolate around the title early.
  server_.page("/rlo", "<title>&#x2069;&#x202E;gpj.exe</title>");
  auto& window = open(WindowOpening::addresses({urlOf(server_, "/rlo")}));
  ASSERT_TRUE(waitForLoad("/rlo"));
  // U+2068 opens the isolate and U+2069 closes it. The page's own leading U+2069 is gone from the
  // expected text, while its U+202E stays, held between the two.
  const std::string expected = "\xE2\x81\xA8\xE2\x80\xAEgpj.exe\xE2\x81\xA9";
  EXPECT_TRUE(testsupport::spinUntil([&] { return window.window().get_title().raw() == expected; }))
      << window.window().get_title();
}

TEST_F(BrowserWindowPagesTest, CommittedPagesAndTheirTitlesReachHistoryAndAClosedTabIsForgotten) {
  server_.page("/a", "<title>A</title>");
  server_.page("/b", "<title>B</title>");
  RecordingReports reports;
  services_.history = &reports;
  // The window closes (and forgets its tabs there) before the recorder goes.
  std::shared_ptr<void> closesFirst(nullptr, [this](void*) { window_.reset(); });
  auto& window = open(WindowOpening::addresses({urlOf(server_, "/a")}));
  ASSERT_TRUE(waitForLoad("/a"));
  window.model().openAddress(urlOf(server_, "/b"), browser::TabChoice::current);
  ASSERT_TRUE(waitForLoad("/b"));
  // A title can arrive after its page has committed, so a finished load of /b alone does not mean
  // that both titles have been recorded.
  ASSERT_TRUE(testsupport::spinUntil([&] { return reports.titles.size() >= 2; }));
  const std::vector<std::pair<std::string, std::string>> visits{{urlOf(server_, "/a").text(), "NEST"},
                                                                {urlOf(server_, "/b").text(), "NEST"}};
  EXPECT_EQ(reports.visits, visits);
  EXPECT_EQ(reports.titles, (std::vector<std::string>{"A", "B"}));

  // Read before the tab closes, because afterwards active() no longer answers for it.
  const auto id = active()->id;
  window.model().closeTab(id, browser::WakeNext::yes);
  // Looks for the id anywhere in the list and accepts repeats: that the tab was forgotten matters
  // here, not how often.
  EXPECT_TRUE(testsupport::spinUntil([&] { return std::ranges::count(reports.forgotten, id) > 0; }));
}

TEST_F(BrowserWindowPagesTest, ANavigationThatBecomesADownloadReachesTheApplicationsList) {
  server_.page("/a", "<title>A</title>");
  server_.attachment("/file", "notes.txt", "some notes", "text/plain");
  downloads::Downloads list(folder_.path(), clock_);
  standard_->views().setDownloads(&list);
  auto& window = open(WindowOpening::addresses({urlOf(server_, "/a")}));
  ASSERT_TRUE(waitForLoad("/a"));
  window.model().openAddress(urlOf(server_, "/file"), browser::TabChoice::current);
  // The attachment becomes a download and not a page, so there is no page load to wait for. The
  // test watches the first entry of the list until it is finished, and only then looks for the
  // file on disk.
  ASSERT_TRUE(testsupport::spinUntil([&] {
    const auto& items = list.items().peek();
    return !items.empty() && items.front().state == downloads::DownloadState::finished;
  }));
  EXPECT_TRUE(std::filesystem::exists(folder_.path() / "notes.txt"));
}

TEST_F(BrowserWindowPagesTest, BackForwardReloadAndStop) {
  server_.page("/a", "<title>A</title>");
  server_.page("/b", "<title>B</title>");
  // The long delays keep these loads unfinished while Stop is pressed. The streamed page carries
  // its title in the first piece, so the title can show while the rest is still due.
  server_.slow("/slow", 20s, "<title>Late</title>");
  server_.slow("/slower", 20s, "<title>Later</title>");
  server_.stream("/stream", {"<title>Streaming</title><p>first" + std::string(2048, ' '), "<p>second"}, 20s);
  auto& window = open(WindowOpening::addresses({urlOf(server_, "/a")}));
  ASSERT_TRUE(waitForLoad("/a"));
  window.model().openAddress(urlOf(server_, "/b"), browser::TabChoice::current);
  ASSERT_TRUE(waitForLoad("/b"));
  auto& controls = window.browser().sidebarControls();
  // The button becomes usable only once the window has heard of the new history entry, so the
  // click waits for that.
  ASSERT_TRUE(testsupport::spinUntil([&] { return controls.backButton().get_sensitive(); }));
  controls.backButton().performClick();
  ASSERT_TRUE(waitForLoad("/a"));
  ASSERT_TRUE(testsupport::spinUntil([&] { return controls.forwardButton().get_sensitive(); }));
  controls.forwardButton().performClick();
  ASSERT_TRUE(waitForLoad("/b"));
  // A reload keeps the address, so a rise in the server's count is what proves that the page was
  // asked for again.
  const auto hits = server_.hits("/b");
  controls.reloadButton().performClick();
  ASSERT_TRUE(testsupport::spinUntil([&] { return server_.hits("/b") > hits; }));
  ASSERT_TRUE(waitForLoad("/b"));
  // A slow page turns Reload into Stop; pressing it ends the load without an error page.
  window.model().openAddress(urlOf(server_, "/slow"), browser::TabChoice::current);
  ASSERT_TRUE(testsupport::spinUntil([&] { return controls.reloadButton().symbol() == "xmark"; }));
  EXPECT_EQ(controls.reloadButton().accessibleLabel(), "Stop loading");
  // Pressed at once, before the engine has begun the load, and again on the load under way.
  controls.reloadButton().performClick();
  ASSERT_TRUE(testsupport::spinUntil([&] { return controls.reloadButton().symbol() == "arrow.clockwise"; }));
  window.model().openAddress(urlOf(server_, "/slower"), browser::TabChoice::current);
  // The request reaching the server proves that this load has begun, which the first press above
  // did not wait for.
  ASSERT_TRUE(testsupport::spinUntil([&] { return server_.hits("/slower") > 0; }));
  ASSERT_TRUE(testsupport::spinUntil([&] { return controls.reloadButton().symbol() == "xmark"; }));
  controls.reloadButton().performClick();
  ASSERT_TRUE(testsupport::spinUntil([&] { return controls.reloadButton().symbol() == "arrow.clockwise"; }));
  EXPECT_EQ(controls.reloadButton().accessibleLabel(), "Reload page");
  const auto active = window.model().activeTab();
  ASSERT_TRUE(active);
  EXPECT_FALSE(active->page.peek().isLoading);
  // A load the user stops is no failure: the tab ends up neither loading nor holding an error.
  EXPECT_FALSE(active->error.peek().has_value());

  // So does a page that has begun to show and still streams in.
  window.model().openAddress(urlOf(server_, "/stream"), browser::TabChoice::current);
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.window().get_title().raw() == isolatedTitle("Streaming"); }));
  // Checked without waiting: the title is already up while the button still offers Stop, so the
  // page is showing and loading at the same time.
  ASSERT_EQ(controls.reloadButton().symbol(), "xmark");
  controls.reloadButton().performClick();
  ASSERT_TRUE(testsupport::spinUntil([&] { return controls.reloadButton().symbol() == "arrow.clockwise"; }));
  EXPECT_FALSE(active->page.peek().isLoading);
  EXPECT_FALSE(active->error.peek().has_value());
}

TEST_F(BrowserWindowPagesTest, RefusedPortShowsTheErrorPageWithItsButtonsFocusAndHeading) {
  server_.page("/", "<title>Fine</title>");
  auto& window = open(WindowOpening::addresses({urlOf(server_, "/")}));
  ASSERT_TRUE(waitForLoad("/"));
  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  // The page has to hold the focus first, or the error page below would have none to take over.
  window.browser().focusPage();
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().shownPage()->has_focus(); }));
  // Drops whatever the first load announced, so that what follows can only come from the error.
  announced.clear();
  // An error arriving in the tab on screen is announced by its heading and takes the page's focus.
  const std::string refused = "http://127.0.0.1:" + std::to_string(closedPort()) + "/";
  window.model().openAddress(*browser::Url::parse(refused), browser::TabChoice::current);
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().layers().errorPage() != nullptr; }));
  ErrorPageView& page = *window.browser().layers().errorPage();
  EXPECT_FALSE(page.heading().get_text().empty());
  ASSERT_FALSE(page.buttons().empty());
  EXPECT_EQ(page.buttons()[0]->get_name(), "errorPage.tryAgain");
  // The web view stays the shown page but is hidden while the error page takes its place.
  EXPECT_FALSE(window.browser().shownPage()->get_visible());
  ASSERT_FALSE(announced.empty());
  EXPECT_EQ(announced.back().first, std::string(page.heading().get_text()));
  // This priority goes with the alert region checked below; a link opened behind is announced with
  // 10 and lands in the status region instead.
  EXPECT_EQ(announced.back().second, 90);
  // Spoken through the window's alert region.
  EXPECT_EQ(std::string(window.browser().announcer().alert().get_text()), std::string(page.heading().get_text()));
  EXPECT_TRUE(testsupport::spinUntil([&] { return containsFocus(page); }));
  // The refused address stays in the address field, though no page was loaded from it.
  EXPECT_EQ(window.model().addressText(), refused);
  // Switching away and back shows it again without an announcement.
  announced.clear();
  window.model().openAddress(urlOf(server_, "/"), browser::TabChoice::newTab);
  ASSERT_TRUE(waitForLoad("/"));
  // The error belongs to its tab, so the new tab in front shows none.
  EXPECT_EQ(window.browser().layers().errorPage(), nullptr);
  window.model().selectTab(window.model().shownTabIDs().front());
  // Called directly so that the checks below can look at the layers at once, without a turn of the
  // main loop.
  window.browser().showActivePage();
  EXPECT_NE(window.browser().layers().errorPage(), nullptr);
  EXPECT_TRUE(announced.empty());
}

TEST_F(BrowserWindowPagesTest, RestThenWakeShowsTheCoverAndLogsBothLines) {
  server_.page("/", "<title>Rested</title><p>words");
  auto& window = open(WindowOpening::addresses({urlOf(server_, "/")}));
  ASSERT_TRUE(waitForLoad("/"));
  // Recording starts after the first load, so the two lines counted below come from the rest and
  // the wake.
  log::LogRecorder logs;
  const auto id = active()->id;
  ASSERT_TRUE(restAndWake(id));
  ASSERT_NE(window.browser().layers().wakingCover(), nullptr);
  // The cover shows the kept picture at the size the page had.
  EXPECT_EQ(window.browser().layers().wakingCover()->snapshotSize().width, window.browser().pageArea().get_width());
  EXPECT_TRUE(std::any_of(announced.begin(), announced.end(),
                          [](const auto& each) { return each.first == "Waking this tab" && each.second == 90; }));
  // The cover goes up before the page is back, so being awake is waited for separately, and so is
  // the end of the wake's own bookkeeping.
  ASSERT_TRUE(testsupport::spinUntil([&] { return active()->restState.peek() == browser::RestState::awake; }));
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().resting().wakes().empty(); }));
  const auto lines = logs.messages("tabs");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].starts_with("Rested a tab in ")) << lines[0];
  // Both the page's state and its picture were kept.
  EXPECT_TRUE(std::regex_match(lines[0],
                               std::regex("Rested a tab in \\d+ ms: state [1-9]\\d* bytes, snapshot [1-9]\\d* bytes")))
      << lines[0];
  // The elapsed time follows the fixture's clock, which this test never advances, so the line says
  // 0 ms however long the load really took.
  EXPECT_EQ(lines[1], "Woke a tab: finished after 0 ms");
  // The cover can outlast the wake, as it may fade out first, so its removal is waited for.
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().layers().wakingCover() == nullptr; }));
}

TEST_F(BrowserWindowPagesTest, RestTabCommandRestsThePageAndSelectingItWakesIt) {
  server_.page("/one", "<title>One</title><p>first");
  server_.page("/two", "<title>Two</title><p>second");
  auto& window = open(WindowOpening::addresses({urlOf(server_, "/one"), urlOf(server_, "/two")}));
  ASSERT_TRUE(waitForLoad("/one"));
  // Kept because resting the tab in front brings another one forward, after which the active id no
  // longer names this tab.
  const auto rested = window.model().activeTabID();
  log::LogRecorder logs;
  ASSERT_TRUE(runCommand(window, "rest-tab"));
  // The command returns before the rest is complete: the state turns to resting only after further
  // turns of the main loop.
  ASSERT_TRUE(testsupport::spinUntil(
      [&] { return window.model().tab(*rested)->restState.peek() == browser::RestState::resting; }));
  // Another tab came to the front; the rested one keeps no page.
  EXPECT_NE(window.model().activeTabID(), rested);
  EXPECT_FALSE(window.model().tab(*rested)->hasPage());
  ASSERT_EQ(logs.messages("tabs").size(), 1u);
  window.model().selectTab(*rested);
  window.browser().showActivePage();
  // Selecting a resting tab is enough to wake it, and the cover is there at once, before the page
  // has loaded again.
  EXPECT_NE(window.browser().layers().wakingCover(), nullptr);
  ASSERT_TRUE(waitForLoad("/one"));
  ASSERT_TRUE(testsupport::spinUntil([&] { return logs.messages("tabs").size() == 2; }));
  EXPECT_TRUE(logs.messages("tabs")[1].starts_with("Woke a tab: finished after "));
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().layers().wakingCover() == nullptr; }));
}

TEST_F(BrowserWindowPagesTest, TheMemoryEnginesRestPassesOverTheFrontTabAndRestsALiveBackgroundOne) {
  server_.page("/one", "<title>One</title><p>first");
  server_.page("/two", "<title>Two</title><p>second");
  auto& window = open(WindowOpening::addresses({urlOf(server_, "/one")}));
  ASSERT_TRUE(waitForLoad("/one"));
  const auto front = window.model().activeTabID();
  const auto opened = window.model().openTabs({urlOf(server_, "/two")}, browser::Activation::keepsActive);
  ASSERT_EQ(opened.size(), 1u);
  const auto background = opened[0];
  // The background tab has to be live, with a committed page and no load under way, so that there
  // is a page to rest.
  ASSERT_TRUE(testsupport::spinUntil([&] {
    const auto page = background->page.peek();
    return page.hasCommittedPage && !page.isLoading;
  }));
  log::LogRecorder logs;
  // The rest runs asynchronously; runUntilDone waits for it and hands back whether the tab was
  // rested. For the tab in front the answer is false and nothing is logged.
  EXPECT_FALSE(base::runUntilDone(window.browser().resting().restUnlessActive(*front)));
  EXPECT_TRUE(logs.messages("tabs").empty());
  EXPECT_TRUE(base::runUntilDone(window.browser().resting().restUnlessActive(background->id)));
  EXPECT_EQ(background->restState.peek(), browser::RestState::resting);
  EXPECT_EQ(window.model().activeTabID(), front);
  ASSERT_EQ(logs.messages("tabs").size(), 1u);
  EXPECT_TRUE(logs.messages("tabs")[0].starts_with("Rested a tab in ")) << logs.messages("tabs")[0];
  // A resting tab is not rested again.
  EXPECT_FALSE(base::runUntilDone(window.browser().resting().restUnlessActive(background->id)));
}

// Handed-over tabs whose site asks the user to sign in wait for the user however long that takes,
// and the tabs behind them start meanwhile.
TEST_F(BrowserWindowPagesTest, HandedOverTabsWaitingForASignInLetTheTabsBehindThemStart) {
  server_.page("/one", "<title>One</title>");
  server_.signIn("/private", {.realm = "Test", .user = "ann", .password = "secret"}, "<title>inside</title>");
  server_.page("/last", "<title>Last</title>");
  auto& window = open(WindowOpening::addresses({urlOf(server_, "/one")}));
  ASSERT_TRUE(waitForLoad("/one"));
  const auto front = window.model().activeTabID();
  // One sign-in page for each of the kStartingPages places, with /last behind them. If a tab
  // waiting for a sign-in kept its place, no place would come free and /last would never start.
  std::vector<browser::Url> urls(browser::BrowserModel::kStartingPages, urlOf(server_, "/private"));
  urls.push_back(urlOf(server_, "/last"));
  const auto opened = window.model().openTabs(urls, browser::Activation::keepsActive);
  ASSERT_EQ(opened.size(), urls.size());
  const browser::TabRef last = opened.back();
  ASSERT_FALSE(last->hasPage()) << "the last tab waits for its turn";
  EXPECT_TRUE(testsupport::spinUntil(
      [&] {
        // Both conditions are needed, since a tab can have a committed page before its title
        // arrives.
        const browser::PageState page = last->page.peek();
        return page.hasCommittedPage && page.title == std::optional<std::string>("Last");
      },
      20s));
  // One request shows that the tab was started a single time when its turn came.
  EXPECT_EQ(server_.hits("/last"), 1);
  EXPECT_EQ(window.model().activeTabID(), front);
}

// Content rule lists that settle when the test says so.
class PendingRules final : public browser::ContentRules {
 public:
  bool isSettled() const override { return settled_; }
  // Answers at once when the rules have settled and otherwise keeps the callback for settle().
  // Without the immediate answer, a caller arriving after settle() would wait for ever.
  void whenSettled(std::function<void()> then) override {
    if (settled_) {
      then();
    } else {
      waiting_.push_back(std::move(then));
    }
  }
  void settle() {
    // The flag is set before the calls, and the exchange empties the list first. A callback that
    // asks again is therefore answered at once and does not add to the list being walked.
    settled_ = true;
    for (auto& then : std::exchange(waiting_, {})) then();
  }

 private:
  bool settled_ = false;
  std::vector<std::function<void()>> waiting_;
};

TEST_F(BrowserWindowPagesTest, ARestoredWindowHoldsItsWakeUntilTheRuleListsSettle) {
  server_.page("/kept", "<title>Kept</title>");
  auto rules = std::make_shared<PendingRules>();
  services_.contentRules = rules;
  const std::string kept = server_.url("/kept");
  // The closure fills the model before the window shows it: one resting tab, made active, which
  // the window then sets out to wake.
  auto& window = open(WindowOpening::restored([&](browser::BrowserModel& model) {
    auto tab = browser::Tab::resting(model.counters(), kept, "Kept");
    model.appendTab(model.nestID(), tab);
    model.setActiveTab(tab->id);
  }));
  // Waking, covered, but no page is made before the blockers can be attached.
  EXPECT_EQ(active()->restState.peek(), browser::RestState::waking);
  EXPECT_EQ(window.browser().shownPage(), nullptr);
  EXPECT_NE(window.browser().layers().wakingCover(), nullptr);
  // Leaves time for a request sent too early to reach the server, so the zero below is more than a
  // matter of timing.
  testsupport::spinFor(200ms);
  EXPECT_EQ(server_.hits("/kept"), 0);
  rules->settle();
  ASSERT_TRUE(waitForLoad("/kept"));
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().layers().wakingCover() == nullptr; }));
  EXPECT_EQ(window.window().get_title().raw(), isolatedTitle("Kept"));
}

TEST_F(BrowserWindowPagesTest, WakeLimitEndsALongWakeAfterItsCommit) {
  // The page commits at once but its image keeps it loading.
  server_.page("/", "<title>Long</title><img src='/picture'>");
  server_.slow("/picture", 30s, "");
  auto& window = open(WindowOpening::addresses({urlOf(server_, "/")}));
  // Waits for the commit and not for the whole load, which the image holds open for 30 s.
  ASSERT_TRUE(testsupport::spinUntil([&] { return active()->page.peek().hasCommittedPage; }));
  log::LogRecorder logs;
  const auto id = active()->id;
  ASSERT_TRUE(restAndWake(id));
  ASSERT_TRUE(testsupport::spinUntil([&] { return !timers_.started.empty(); }));
  EXPECT_EQ(timers_.started.back()->delay, 5000ms);
  // The page may have committed again by now, but its image is still loading, so the tab counts as
  // waking until the limit ends it.
  EXPECT_EQ(active()->restState.peek(), browser::RestState::waking);
  // The clock moves first, because the logged duration is taken from it; expiring the timer does
  // not advance it. One timer is due, and the tab is awake as soon as it has fired, with no turn
  // of the main loop between.
  clock_.advance(5000ms);
  EXPECT_EQ(timers_.expireAll(), 1);
  EXPECT_EQ(active()->restState.peek(), browser::RestState::awake);
  const auto lines = logs.messages("tabs");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "Woke a tab: 5 s after 5000 ms");
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().layers().wakingCover() == nullptr; }));
}

// The bar and the tab's search begin and end together: the command creates both, typing changes
// the search's words, and Escape removes both.
TEST_F(BrowserWindowPagesTest, FindBarLivesWithTheActiveTabsSearch) {
  server_.page("/", "<title>Find</title><p>kiwi and kiwi");
  auto& window = open(WindowOpening::addresses({urlOf(server_, "/")}));
  ASSERT_TRUE(waitForLoad("/"));
  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  ASSERT_TRUE(runCommand(window, "find-in-page"));
  ASSERT_NE(window.browser().find().bar(), nullptr);
  // The focus must be in the bar before the keys are sent, or the letters would go to the page.
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().find().bar()->containsFocus(); }));
  testsupport::typeChord({GDK_KEY_k});
  testsupport::typeChord({GDK_KEY_i});
  // The search is optional, so its presence is tested before its words are read; with both letters
  // in, the words are "ki".
  ASSERT_TRUE(testsupport::spinUntil([&] { return active()->find.peek() && active()->find.peek()->words == "ki"; }));
  // The count of the page's matches reaches the bar.
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().find().bar()->countLabel().get_visible(); }));
  EXPECT_EQ(std::string(window.browser().find().bar()->countLabel().get_text()), *active()->find.peek()->label);
  testsupport::typeChord({GDK_KEY_Return});
  testsupport::typeChord({GDK_KEY_Shift_L, GDK_KEY_Return});
  // Return and Shift+Return step through the matches and leave the bar open.
  EXPECT_NE(window.browser().find().bar(), nullptr);
  testsupport::typeChord({GDK_KEY_Escape});
  // No further wait is needed, as typeChord spins the main loop after sending its keys.
  EXPECT_EQ(window.browser().find().bar(), nullptr);
  EXPECT_FALSE(active()->find.peek());
}

TEST_F(BrowserWindowPagesTest, CtrlTabReachesTheWindowWhileTheWebViewHasFocus) {
  // The autofocused field gives the page a use of its own for Tab, so the shortcut works only if
  // the window sees the keys before the web view does.
  server_.page("/one", "<title>One</title><input autofocus>");
  server_.page("/two", "<title>Two</title>");
  auto& window = open(WindowOpening::addresses({urlOf(server_, "/one"), urlOf(server_, "/two")}));
  ASSERT_TRUE(waitForLoad("/one"));
  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  window.browser().focusPage();
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().shownPage()->has_focus(); }));
  const auto first = window.model().activeTabID();
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_Tab});
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.model().activeTabID() != first; }));
  // Adding Shift goes back the other way, to the tab the test began with.
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_Shift_L, GDK_KEY_Tab});
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.model().activeTabID() == first; }));
}

TEST_F(BrowserWindowPagesTest, LoadingBarDoesNotAnimateAcrossATabSwitch) {
  server_.page("/done", "<title>Done</title>");
  server_.slow("/slow", 20s, "<title>Slow</title>");
  auto& window = open(WindowOpening::addresses({urlOf(server_, "/done"), urlOf(server_, "/slow")}));
  ASSERT_TRUE(waitForLoad("/done"));
  auto& bar = window.browser().loadingBar();
  // The first page's own closing animation has to end, or the checks for no animation after the
  // switch could be seeing that one.
  ASSERT_TRUE(testsupport::spinUntil([&] { return !bar.isAnimating() && bar.drawnOpacity() == 0; }));
  const auto tabs = window.model().shownTabIDs();
  window.model().selectTab(tabs[1]);
  window.browser().showActivePage();
  // One turn later the bar shows the slow tab's load at once, without a transition.
  ASSERT_TRUE(testsupport::spinUntil([&] { return bar.state().isShowingLoad(); }));
  EXPECT_FALSE(bar.isAnimating());
  EXPECT_EQ(bar.drawnOpacity(), 1);
  window.model().selectTab(tabs[0]);
  ASSERT_TRUE(testsupport::spinUntil([&] { return !bar.state().isShowingLoad(); }));
  // The way back is held to the same rule: the bar vanishes at once instead of running to full
  // width and fading, as it does when a load ends in the tab on screen.
  EXPECT_FALSE(bar.isAnimating());
  EXPECT_EQ(bar.drawnOpacity(), 0);
}

TEST_F(BrowserWindowPagesTest, SidebarToggleIsKeptInTheSettings) {
  auto& window = open(WindowOpening::startPage());
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.window().get_mapped(); }));
  window.browser().setSidebarHidden(true);
  // A new UserDefaults reads the file itself, so the value is known to have been written and not
  // merely held by the window.
  EXPECT_EQ(base::UserDefaults(defaults_->file()).boolean("sidebarHidden"), true);
  // The setting is stored at once, but the sidebar's view may stay visible for a while, so only
  // this check waits.
  ASSERT_TRUE(testsupport::spinUntil([&] { return !window.browser().sidebar().view().get_visible(); }));
  window.browser().setSidebarHidden(false);
  EXPECT_EQ(base::UserDefaults(defaults_->file()).boolean("sidebarHidden"), false);
  window.browser().setSidebarHidden(true);
  // The first window is gone before the second opens, so the hidden state can reach it only
  // through what was kept.
  window_.reset();
  // A new window starts as the last toggle left it.
  auto& again = open(WindowOpening::startPage());
  EXPECT_TRUE(again.browser().isSidebarHidden());
  // Until the page area has a width it has not been laid out, and its origin would mean nothing.
  ASSERT_TRUE(testsupport::spinUntil([&] { return again.browser().pageArea().get_width() > 0; }));
  const auto pageOrigin = [&] {
    double x = 0;
    double y = 0;
    again.browser().pageArea().translate_coordinates(again.browser().root(), 0, 0, x, y);
    return std::pair{x, y};
  };
  // The sidebar is off to the left, the top bar shows, the page area starts 44 points down and
  // another 44 while the find bar shows.
  EXPECT_EQ(pageOrigin(), (std::pair{0.0, 44.0}));
  EXPECT_FALSE(again.browser().sidebar().view().get_visible());
  again.browser().findInPage();
  EXPECT_TRUE(testsupport::spinUntil([&] { return pageOrigin() == std::pair{0.0, 88.0}; }));
  EXPECT_EQ(pageOrigin(), (std::pair{0.0, 88.0}));
}

TEST_F(BrowserWindowPagesTest, ALinkOpenedBehindIsAnnouncedAndLeavesTheFocus) {
  // The link is a block of 300 by 80 pixels, so a click 30 pixels in from the page's corner lands
  // on it whatever the font.
  server_.page("/", "<title>Links</title><a href='/two' style='display:block;width:300px;height:80px'>two</a>");
  server_.page("/two", "<title>Two</title>");
  auto& window = open(WindowOpening::addresses({urlOf(server_, "/")}));
  ASSERT_TRUE(waitForLoad("/"));
  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  const auto first = window.model().activeTabID();
  announced.clear();
  // The key has to stay down across the click; typeChord would have released it before the button
  // was pressed.
  testsupport::holdKey(GDK_KEY_Control_L);
  testsupport::clickAt(*window.browser().shownPage(), 30, 30);
  testsupport::letGoOfKey(GDK_KEY_Control_L);
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.model().shownTabIDs().size() == 2; }));
  EXPECT_EQ(window.model().activeTabID(), first);
  ASSERT_FALSE(announced.empty());
  EXPECT_EQ(announced.back(), (std::pair<std::string, int>{"Opened in a new tab", 10}));
  EXPECT_EQ(std::string(window.browser().announcer().status().get_text()), "Opened in a new tab");
  // The tab opened behind loads its page without being selected, and asks for it once.
  ASSERT_TRUE(testsupport::spinUntil([&] { return server_.hits("/two") == 1; }));
}

TEST_F(BrowserWindowPagesTest, ClosingTheWindowTearsDownAndMayFreeItsController) {
  server_.page("/", "<title>Closing</title>");
  auto& window = open(WindowOpening::addresses({urlOf(server_, "/")}));
  ASSERT_TRUE(waitForLoad("/"));
  std::vector<std::string> calls;
  window.whenClosing([&] { calls.push_back("will close"); });
  window.onClose = [&] {
    calls.push_back("closed");
    // This destroys the controller from inside its own callback, so closing must touch nothing of
    // it once onClose has returned. The test is bound by the same rule: the reference window is
    // dead after close(), while calls and window_ remain usable.
    window_.reset();
  };
  window.window().close();
  EXPECT_EQ(calls, (std::vector<std::string>{"will close", "closed"}));
  EXPECT_EQ(window_, nullptr);
}

// Writes the window with a loaded page to a PNG in the test's own folder.
TEST_F(BrowserWindowPagesTest, ScreenshotOfTheWindowWithAPage) {
  server_.page("/", "<title>Velmora</title><h1 style='font:32px sans-serif'>A page in Velmora</h1>");
  auto& window = open(WindowOpening::addresses({urlOf(server_, "/")}));
  ASSERT_TRUE(waitForLoad("/"));
  // A finished load does not mean a painted page, so the main loop gets half a second to draw it.
  testsupport::spinFor(500ms);
  const auto path = folder_.path() / "browser-window.png";
  EXPECT_TRUE(testsupport::saveScreenshot(window.window(), path));
  // The size is only a floor that rules out an empty file; what the picture shows is not compared.
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

}  // namespace
}  // namespace velmora::window::testing

namespace velmora::window::testing {
namespace {

class PageDialogsInTheWindowTest : public WindowFixture {};

// Follows two dialogs from one page through the window's sheets. The script puts each answer into
// document.title, so the window title shows what the page was told. Timers open the dialogs, the
// second one only after the first has been answered.
TEST_F(PageDialogsInTheWindowTest, APageQuestionBecomesASheetAndItsAnswerReachesThePage) {
  server_.page("/ask",
               "<title>asking</title><script>onload = () => setTimeout(() => {"
               "document.title = String(confirm('Go on?'));"
               "setTimeout(() => { document.title = JSON.stringify(prompt('Name?', 'ann')); }, 0); }, 0);</script>");
  auto& window = open(WindowOpening::addresses({*browser::Url::parse(server_.url("/ask"))}));
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().sheets().dialogSheet() != nullptr; }, 20s));
  auto* sheet = window.browser().sheets().dialogSheet();
  // It holds only its tab: the window stays open to the user, who can always close the tab.
  EXPECT_FALSE(sheet->window().get_modal());
  EXPECT_EQ(sheet->window().get_transient_for(), &window.window());
  EXPECT_EQ(sheet->blockBox(), nullptr);
  // Kept to tell the two sheets apart: the next one counts only when its dialog differs from this
  // and has a text field, as a prompt does and a confirm does not.
  const auto first = sheet->dialog();
  sheet->end(requests::SheetEnding::firstButton);
  ASSERT_TRUE(testsupport::spinUntil([&] {
    auto* next = window.browser().sheets().dialogSheet();
    return next != nullptr && next->dialog() != first && next->field() != nullptr;
  }));
  // The page's second dialog offers to block the page's dialogs.
  auto* second = window.browser().sheets().dialogSheet();
  EXPECT_NE(second->blockBox(), nullptr);
  second->end(requests::SheetEnding::other);
  // A prompt ended without an answer returns null, which JSON.stringify turns into the title null.
  // Accepting the proposed text would have given "ann" with its quotes.
  EXPECT_TRUE(testsupport::spinUntil([&] { return window.window().get_title().raw() == isolatedTitle("null"); }));
  EXPECT_EQ(window.browser().sheets().dialogSheet(), nullptr);
}

}  // namespace
}  // namespace velmora::window::testing
