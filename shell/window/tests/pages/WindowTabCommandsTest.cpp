/*
 * Opens windows on pages from the fixture's local server, runs a tab or page command and compares
 * the model, the log, the announcements or the clipboard with what the command should leave.
 * Services a test supplies go into the fixture before the window opens. A closed tab reaches the
 * test through the keepClosedTab callback, and the test hands that record, sometimes edited, back
 * to reopen. Loads, clipboard reads and pinning finish on the main loop, so the tests spin it
 * until the result shows.
 */
#include <gdkmm/clipboard.h>
#include <gdkmm/contentformats.h>

#include <string>
#include <utility>
#include <vector>

#include "shell/storage/tests/ToldFailures.hpp"
#include "shell/window/tests/pages/RecordingBar.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"

// The window's commands on a tab and on the active page, over real pages: what each changes, logs
// and announces.
namespace velmora::window::testing {
namespace {

using namespace std::chrono_literals;

// Keeps only the ids of forgotten tabs, in order; visits, titles and seeds are dropped. The window
// reaches it through a plain pointer in the services, so it must outlive the window.
class ForgettingHistory final : public history::HistoryReports {
 public:
  void recordVisit(const std::string&, std::uint64_t, std::optional<std::string>) override {}
  void recordTitle(const std::optional<std::string>&, std::uint64_t) override {}
  void seed(std::uint64_t, const std::string&, const std::string&) override {}
  void forget(std::uint64_t tabId) override { forgotten.push_back(tabId); }
  std::vector<std::uint64_t> forgotten;
};

// Two Nests; any other id names a Nest that was deleted.
class NamedNests final : public sidebar::SidebarNests {
 public:
  std::optional<std::string> nestName(const std::string& id) const override {
    if (id == "NEST") return "Home";
    if (id == "WORK") return "Work";
    return std::nullopt;
  }
};

class WindowTabCommandsTest : public WindowFixture {
 protected:
  // The path must give a parsable address, since the result is dereferenced directly.
  browser::Url at(const std::string& path) { return *browser::Url::parse(server_.url(path)); }

  // Serves each path as a page titled with that path, then opens them all in one window. The pages
  // are registered first, so that no request arrives before its answer exists. Only the first path
  // is waited for, so a test that needs another page loaded must wait for it itself. `paths` must
  // not be empty.
  BrowserWindowController& openPages(const std::vector<std::string>& paths) {
    std::vector<browser::Url> urls;
    for (const auto& path : paths) {
      server_.page(path, "<title>" + path + "</title><p>page");
      urls.push_back(at(path));
    }
    auto& window = open(WindowOpening::addresses(urls));
    EXPECT_TRUE(waitForLoad(paths.front()));
    return window;
  }

  // The read is asynchronous: its callback fills `text` while spinUntil runs the main loop. An
  // empty result can mean empty text or no answer, but no answer also records a failure.
  std::string clipboardText(BrowserWindowController& window) {
    std::optional<std::string> text;
    auto clipboard = window.browser().root().get_clipboard();
    clipboard->read_text_async(
        [&](Glib::RefPtr<Gio::AsyncResult>& result) { text = std::string(clipboard->read_text_finish(result)); });
    if (!testsupport::spinUntil([&] { return text.has_value(); })) ADD_FAILURE() << "the clipboard never answered";
    return text.value_or("");
  }
};

TEST_F(WindowTabCommandsTest, NextAndPreviousTabWrapAroundTheSidebarsOrder) {
  auto& window = openPages({"/1", "/2", "/3"});
  const auto ids = window.model().shownTabIDs();
  ASSERT_EQ(ids.size(), 3U);
  ASSERT_EQ(*window.model().activeTabID(), ids[0]);
  // From index 0 the step back wraps to 2, the last of three; the step forward wraps to 0, and one
  // more goes to 1 without wrapping.
  ASSERT_TRUE(runCommand(window, "show-previous-tab"));
  EXPECT_EQ(*window.model().activeTabID(), ids[2]);
  ASSERT_TRUE(runCommand(window, "show-next-tab"));
  EXPECT_EQ(*window.model().activeTabID(), ids[0]);
  ASSERT_TRUE(runCommand(window, "show-next-tab"));
  EXPECT_EQ(*window.model().activeTabID(), ids[1]);
}

TEST_F(WindowTabCommandsTest, ZoomStepsLogTheLevelAndAnnounceItsWords) {
  auto& window = openPages({"/z"});
  log::LogRecorder logs;
  // Drops whatever opening the window announced, so that the list compared below holds the zoom
  // steps alone.
  announced.clear();
  window.browser().zoom(browser::ZoomDirection::in);
  window.browser().zoom(browser::ZoomDirection::actual);
  ASSERT_EQ(logs.messages("pages").size(), 2U);
  const std::string stepped = logs.messages("pages")[0];
  ASSERT_TRUE(stepped.starts_with("Zoom: ") && stepped.ends_with("%")) << stepped;
  // "Zoom: " is six characters long, so "Zoom: 110%" would leave "110%". The size of a step is not
  // fixed here, only that it leaves 100%.
  const std::string percent = stepped.substr(6);
  EXPECT_NE(percent, "100%");
  EXPECT_EQ(logs.messages("pages")[1], "Zoom: 100%");
  // A step is announced with the percentage it logged, but the return to normal is logged as
  // "Zoom: 100%" and announced as "Actual size".
  EXPECT_EQ(announced, (std::vector<std::pair<std::string, int>>{{"Zoom " + percent, 10}, {"Actual size", 10}}));
  // Already at actual size: nothing moves, so nothing is logged or announced.
  window.browser().zoom(browser::ZoomDirection::actual);
  EXPECT_EQ(logs.messages("pages").size(), 2U);
  EXPECT_EQ(announced.size(), 2U);
}

TEST_F(WindowTabCommandsTest, CopyAddressOffersTheAddressAsALinkAndAsTextAndAnnouncesIt) {
  auto& window = openPages({"/c"});
  announced.clear();
  window.browser().copyTabAddress(*window.model().activeTabID());
  auto formats = window.browser().root().get_clipboard()->get_formats();
  // The offered types show the link form without reading it; the read that follows checks the text
  // form.
  EXPECT_TRUE(formats->contain_mime_type("text/uri-list"));
  EXPECT_EQ(clipboardText(window), server_.url("/c"));
  EXPECT_EQ(announced, (std::vector<std::pair<std::string, int>>{{"Address copied", 50}}));

  // A tab without an address (here one that has gone) copies nothing and announces nothing.
  announced.clear();
  // The window has one tab, so its id plus 1000 belongs to none. The clipboard must still hold the
  // earlier address, not be emptied.
  window.browser().copyTabAddress(*window.model().activeTabID() + 1000);
  EXPECT_EQ(clipboardText(window), server_.url("/c"));
  EXPECT_TRUE(announced.empty());
}

TEST_F(WindowTabCommandsTest, DuplicateBringsTheCopyToTheFrontAndCloseOthersKeepsEachClosedTab) {
  std::vector<sessions::ClosedTab> kept;
  services_.keepClosedTab = [&](sessions::ClosedTab tab) { kept.push_back(std::move(tab)); };
  auto& window = openPages({"/one", "/two"});
  const browser::TabId original = *window.model().activeTabID();
  log::LogRecorder logs;
  // The copy takes the front, so closing the others from `original` must also bring `original`
  // back there.
  window.browser().duplicateTab(original);
  ASSERT_EQ(window.model().tabs().size(), 3U);
  EXPECT_NE(*window.model().activeTabID(), original);
  EXPECT_EQ(logs.messages("tabs"), std::vector<std::string>{"Duplicated a tab"});

  window.browser().closeOtherTabs(original);
  ASSERT_EQ(window.model().tabs().size(), 1U);
  EXPECT_EQ(*window.model().activeTabID(), original);
  // Three tabs less the original: "/two" and the copy are both handed over, and the log line
  // counts the same two.
  EXPECT_EQ(kept.size(), 2U);
  EXPECT_EQ(logs.messages("tabs").back(), "Closed 2 other tabs");
  // What is in front is awake and shown.
  EXPECT_TRUE(testsupport::spinUntil([&] { return window.browser().shownPage() != nullptr; }));
}

TEST_F(WindowTabCommandsTest, BackFromAFailedFirstLoadLeavesABlankTabThatAsksForAnAddress) {
  ForgettingHistory history;
  // `closesFirst` is declared after `history`, so it is destroyed before it. A shared_ptr given a
  // deleter runs it even when the pointer is null, and that is what closes the window in time,
  // also when an ASSERT leaves the test early.
  services_.history = &history;
  // The window closes (and forgets its tabs there) before the recorder goes.
  std::shared_ptr<void> closesFirst(nullptr, [this](void*) { window_.reset(); });
  server_.dropConnection("/cut");
  // Opened directly, since openPages would serve the page and wait for a load that cannot succeed
  // here.
  auto& window = open(WindowOpening::addresses({at("/cut")}));
  std::vector<CommandBarPurpose> opened;
  window.browser().setCommandBar(std::make_unique<RecordingBar>(opened));
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().layers().errorPage() != nullptr; }, 20s));
  const browser::TabId tab = *window.model().activeTabID();
  // Leaves only what going back opens to be compared.
  opened.clear();

  // The back command stays disabled on a failed first load; the error page's own button goes back.
  EXPECT_FALSE(window.window().lookup_action("go-back")->get_enabled());
  window.browser().errorPageAction(tab, browser::ErrorPage::Action::goBack);
  EXPECT_EQ(window.browser().layers().errorPage(), nullptr);
  EXPECT_FALSE(active()->page.peek().url.has_value());
  EXPECT_EQ(opened, std::vector<CommandBarPurpose>{CommandBarPurpose::thisTab});
  // Checked while the window is still open, so the one entry comes from going back and not from
  // the window closing.
  EXPECT_EQ(history.forgotten, std::vector<std::uint64_t>{tab});
}

TEST_F(WindowTabCommandsTest, BackFromAnOrdinaryPageOpensNothing) {
  server_.page("/first", "<title>first</title>");
  server_.page("/second", "<title>second</title>");
  auto& window = open(WindowOpening::addresses({at("/first")}));
  ASSERT_TRUE(waitForLoad("/first"));
  std::vector<CommandBarPurpose> opened;
  window.browser().setCommandBar(std::make_unique<RecordingBar>(opened));
  // Loading in the current tab is what gives it a page to go back to, so going back has no reason
  // to ask for an address.
  window.model().openAddress(at("/second"), browser::TabChoice::current);
  ASSERT_TRUE(waitForLoad("/second"));
  opened.clear();
  ASSERT_TRUE(runCommand(window, "go-back"));
  EXPECT_TRUE(waitForLoad("/first"));
  EXPECT_TRUE(opened.empty());
}

TEST_F(WindowTabCommandsTest, AClosedTabReopensInItsOwnNestOrInTheOneOnScreenWhenItsNestWentAway) {
  NamedNests nests;
  services_.nests = &nests;
  std::vector<sessions::ClosedTab> kept;
  services_.keepClosedTab = [&](sessions::ClosedTab tab) { kept.push_back(std::move(tab)); };
  auto& window = openPages({"/kept", "/other"});
  window.browser().closeTab(*window.model().activeTabID(), sidebar::SidebarWindow::WakesNext::yes,
                            sidebar::SidebarWindow::RecordsClosed::yes);
  ASSERT_EQ(kept.size(), 1U);
  ASSERT_EQ(kept[0].nest, "NEST");

  // Both reopenings start from copies of the same record and differ only in the Nest's id.
  sessions::ClosedTab fromWork = kept[0];
  fromWork.nest = "WORK";
  window.browser().reopen(fromWork);
  EXPECT_EQ(window.model().nestID(), "WORK");
  ASSERT_TRUE(active());
  EXPECT_EQ(active()->page.peek().url->text(), server_.url("/kept"));

  sessions::ClosedTab fromGone = kept[0];
  fromGone.nest = "GONE";
  // NamedNests has no name for "GONE", so the tab opens in the Nest on screen, which the previous
  // reopening made "WORK". The two tabs counted are the reopened ones; "/other" stayed in "NEST".
  window.browser().reopen(fromGone);
  EXPECT_EQ(window.model().nestID(), "WORK");
  EXPECT_EQ(window.model().tabs().size(), 2U);
  EXPECT_TRUE(waitForLoad("/kept"));
}

TEST_F(WindowTabCommandsTest, AReopenedTabComesBackWithItsBackHistory) {
  std::vector<sessions::ClosedTab> kept;
  services_.keepClosedTab = [&](sessions::ClosedTab tab) { kept.push_back(std::move(tab)); };
  server_.page("/second", "<title>second</title><p>page");
  auto& window = openPages({"/first", "/other"});
  window.model().openAddress(at("/second"), browser::TabChoice::current);
  ASSERT_TRUE(waitForLoad("/second"));
  // Waited for separately, because the page's state can follow the load. The tab must have its
  // back history before it is closed.
  ASSERT_TRUE(testsupport::spinUntil([&] { return active()->page.peek().canGoBack; }));
  window.browser().closeTab(*window.model().activeTabID(), sidebar::SidebarWindow::WakesNext::yes,
                            sidebar::SidebarWindow::RecordsClosed::yes);
  ASSERT_EQ(kept.size(), 1U);
  ASSERT_TRUE(kept[0].state.has_value());
  server_.forgetRequests();

  window.browser().reopen(kept[0]);
  ASSERT_TRUE(waitForLoad("/second"));
  EXPECT_TRUE(testsupport::spinUntil([&] { return active()->page.peek().canGoBack; }));
  // Going back for real shows that the restored history leads to "/first", beyond the flag being
  // set.
  ASSERT_TRUE(runCommand(window, "go-back"));
  EXPECT_TRUE(waitForLoad("/first"));
}

TEST_F(WindowTabCommandsTest, AClosedPinnedTabComesBackPinned) {
  // Declared before `pinned`, which is built with its `trouble`, so it is destroyed after it.
  velmora::testing::ToldFailures told;
  sidebar::PinnedTabs pinned(nullptr, told.trouble);
  services_.pinnedTabs = &pinned;
  std::vector<sessions::ClosedTab> kept;
  services_.keepClosedTab = [&](sessions::ClosedTab tab) { kept.push_back(std::move(tab)); };
  auto& window = openPages({"/pinned", "/loose"});
  // Can be set only once the window exists, and is set before the pinning starts.
  pinned.windows = [&window] { return std::vector<sidebar::PinnedWindow*>{&window.browser().pinnedWindow()}; };
  const browser::TabId tab = *window.model().activeTabID();
  bool done = false;
  // The lambda captures nothing and takes what it needs as parameters. Captures would live in the
  // temporary lambda object, which is gone once this statement ends, while the coroutine may still
  // be suspended.
  base::spawn([](sidebar::PinnedTabs& list, sidebar::PinnedModel& model, browser::TabId id,
                 bool& finished) -> base::Task<void> {
    co_await list.pin(id, model, std::nullopt);
    finished = true;
  }(pinned, window.browser().pinnedWindow().pinnedModel(), tab, done));
  ASSERT_TRUE(testsupport::spinUntil([&] { return done; }));
  ASSERT_EQ(pinned.list().size(), 1U);
  // Read again rather than reusing `tab`, because the tab in front after pinning is the pinned
  // copy, which may have another id.
  const browser::TabId copy = *window.model().activeTabID();
  ASSERT_TRUE(window.model().isPinnedCopy(copy));
  window.browser().closeTab(copy, sidebar::SidebarWindow::WakesNext::yes, sidebar::SidebarWindow::RecordsClosed::yes);
  ASSERT_EQ(kept.size(), 1U);
  ASSERT_TRUE(kept[0].pinnedIndex.has_value());
  // Closing the copy also takes its entry off the list, so the single entry found after reopening
  // was put back by reopen.
  ASSERT_TRUE(pinned.list().empty());

  window.browser().reopen(kept[0]);
  ASSERT_EQ(pinned.list().size(), 1U);
  EXPECT_EQ(pinned.list()[0].url, server_.url("/pinned"));
  EXPECT_TRUE(window.model().isPinnedCopy(*window.model().activeTabID()));
}

}  // namespace
}  // namespace velmora::window::testing
