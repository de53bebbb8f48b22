/*
 * Drives AppLaunch against a host that turns its calls into lines of text, so a test checks what
 * the launch did, and in what order, by comparing lists of strings. The launch tail runs to its
 * end through runUntilDone, time moves only when a test advances the clock, and a session restore
 * can be held halfway to send requests in the middle of it. Tests of the time after launch begin
 * with launched(), which empties the list so that it holds only what they cause themselves.
 */
#include <gtest/gtest.h>

#include "shell/app/AppLaunch.hpp"
#include "shell/base/Completion.hpp"
#include "shell/base/LogRecorder.hpp"
#include "shell/base/tests/MainLoopTurns.hpp"

namespace velmora::app {
namespace {

using base::testing::runPendingTurns;
using velmora_interface::IncomingLink;
using velmora_interface::RestoredWindow;

// The first address gets no space before it, and an empty list gives empty text, which is why a
// window without addresses reads "window addresses []".
std::string joined(const std::vector<std::string>& urls) {
  std::string text;
  for (const auto& url : urls) text += (text.empty() ? "" : " ") + url;
  return text;
}

// Records every call the launch makes, in order; the restore can be held until a test lets it go.
class RecordingHost final : public LaunchHost {
 public:
  base::Task<void> loadNests() override {
    calls.push_back("load nests");
    co_return;
  }
  base::Task<void> loadSiteZoom() override {
    calls.push_back("load zoom");
    co_return;
  }
  base::Task<void> loadPinnedTabs() override {
    calls.push_back("load pinned");
    co_return;
  }
  base::Task<std::vector<RestoredWindow>> restoreSession() override {
    calls.push_back("restore");
    // The call is recorded before the wait, so a test sees "restore" while the coroutine is
    // suspended here. Without a hold it goes straight on.
    if (held) co_await *held;
    // The windows are default ones: the tests look at how many come back, not at what is in them.
    co_return std::vector<RestoredWindow>(restoredCount);
  }
  void followNests() override { calls.push_back("follow nests"); }
  void openRestoredWindows(std::vector<RestoredWindow> windows, RestoredThen then) override {
    calls.push_back("restored " + std::to_string(windows.size()) + " then " + thenText(then));
    // Restored windows count as open ones, so a later append or reopen finds a window to work in.
    this->windows += windows.size();
  }
  void makeWindow(WindowRequest request) override {
    std::string text = "window ";
    switch (request.kind) {
      case WindowRequest::Kind::addresses:
        text += "addresses [" + joined(request.urls) + "]";
        break;
      case WindowRequest::Kind::startPage:
        text += "start page";
        break;
      case WindowRequest::Kind::newTab:
        text += "new tab";
        break;
      case WindowRequest::Kind::reopened:
        text += "reopened " + request.closed->url;
        break;
    }
    calls.push_back(text);
    ++windows;
  }
  void activate() override { calls.push_back("activate"); }
  void tellIfStorageClosed() override { calls.push_back("tell if storage closed"); }
  void startSetupIfDue() override { calls.push_back("setup"); }
  void logLaunchTime(std::int64_t count) override { calls.push_back("opened " + std::to_string(count)); }
  void startSampler() override { calls.push_back("sampler"); }
  void prepareHistorySearch() override { calls.push_back("prepare history search"); }
  bool hasBrowserWindow() const override { return windows > 0; }
  bool bringsKeptWindowsBack() const override { return keepsSession; }
  bool openInPreferredWindow(const std::vector<std::string>& urls, Activates activates) override {
    // A refusal leaves no line in calls, so the lists show the openings that took place, not the
    // attempts.
    if (windows == 0) return false;
    calls.push_back("open [" + joined(urls) + (activates == Activates::yes ? "] in front" : "] behind"));
    return true;
  }
  bool appendToPreferredWindow(const std::vector<std::string>& urls) override {
    if (windows == 0) return false;
    calls.push_back("append [" + joined(urls) + "]");
    return true;
  }
  bool reopenInWindow(const sessions::ClosedTab& tab) override {
    if (windows == 0) return false;
    calls.push_back("reopen " + tab.url);
    return true;
  }

  static std::string thenText(const RestoredThen& then) {
    switch (then.kind) {
      case RestoredThen::Kind::nothing:
        return "nothing";
      case RestoredThen::Kind::addresses:
        return "addresses [" + joined(then.urls) + "]";
      case RestoredThen::Kind::reopen:
        return "reopen " + then.closed->url;
      case RestoredThen::Kind::newTab:
        return "new tab";
    }
    return {};
  }

  std::vector<std::string> calls;
  std::size_t restoredCount = 0;
  // Raised by restored and new windows alike; a test sets it to zero to stand for the user having
  // closed them all.
  std::size_t windows = 0;
  bool keepsSession = false;
  std::optional<base::Completion> held;
};

IncomingLink webOnly(const std::string& url) {
  return url.starts_with("http")   ? IncomingLink::web
         : url.starts_with("file") ? IncomingLink::file
                                   : IncomingLink::ignore;
}

class AppLaunchTest : public ::testing::Test {
 protected:
  // The last function decides which file links may open: a name ending in .txt passes, so x.zip is
  // dropped in the test that sends both.
  AppLaunch launch{host, clock, webOnly, [](const std::string& url) { return url.ends_with(".txt"); }};
  RecordingHost host;
  base::ManualClock clock;
  log::LogRecorder recorder;

  // With nothing to restore the tail makes one window, so host.windows is 1 afterwards even though
  // the calls are emptied.
  void launched() {
    base::runUntilDone(launch.runTail());
    host.calls.clear();
  }

  // Launched, then every window closed with the session kept; the restore of `restored` windows
  // waits until the test finishes `host.held`.
  void allWindowsClosedKeepingTheSession(std::size_t restored) {
    // The launch has to come first: its tail restores too, and with the hold already in place it
    // would wait for a finish that never comes.
    launched();
    host.windows = 0;
    host.keepsSession = true;
    host.restoredCount = restored;
    host.held.emplace();
  }
};

TEST_F(AppLaunchTest, TheTailLoadsInOrderAndOpensOneWindowWithTheAddressesHandedOverMeanwhile) {
  // Two batches arrive before the launch; the mail link is dropped and the web addresses pile up
  // in order of arrival.
  launch.openIncoming({"https://a.test/", "mailto:x@y.test"});
  clock.advance(std::chrono::seconds(1));
  launch.openIncoming({"https://b.test/"});
  EXPECT_EQ(launch.launchURLs(), (std::vector<std::string>{"https://a.test/", "https://b.test/"}));
  EXPECT_TRUE(host.calls.empty()) << "nothing opens before the launch";

  base::runUntilDone(launch.runTail());

  // The 1 in "opened 1" is the number of windows, not the second the clock moved; the next test
  // gets 3 there for three restored windows.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"load nests", "load zoom", "load pinned", "restore", "follow nests",
                                                  "window addresses [https://a.test/ https://b.test/]", "activate",
                                                  "tell if storage closed", "setup", "opened 1", "sampler",
                                                  "prepare history search"}));
  EXPECT_TRUE(launch.hasLaunched());
  EXPECT_TRUE(launch.launchURLs().empty());
}

TEST_F(AppLaunchTest, RestoredWindowsTakeTheHandedOverAddressAndTheLogCountsThem) {
  host.restoredCount = 3;
  launch.openIncoming({"https://a.test/"});
  base::runUntilDone(launch.runTail());
  // Index 5 follows the four load and restore calls and "follow nests"; index 9 is the line with
  // the window count.
  EXPECT_EQ(host.calls[5], "restored 3 then addresses [https://a.test/]");
  EXPECT_EQ(host.calls[9], "opened 3");
  EXPECT_EQ(host.windows, 3u);
}

TEST_F(AppLaunchTest, NothingHandedOverOpensOneWindowForAnEmptyList) {
  base::runUntilDone(launch.runTail());
  EXPECT_EQ(host.calls[5], "window addresses []");
}

TEST_F(AppLaunchTest, AfterLaunchAddressesOpenInTheWindowAndActivateOnlyAfterAPause) {
  launched();
  launch.openIncoming({"https://a.test/"});
  // The second link comes 300 ms after the first and stays behind. The third comes 600 ms after
  // the second, 900 ms after the first, and is brought in front again.
  clock.advance(std::chrono::milliseconds(300));
  launch.openIncoming({"https://b.test/"});
  clock.advance(std::chrono::milliseconds(600));
  launch.openIncoming({"https://c.test/", "file:///tmp/x.txt", "file:///tmp/x.zip"});
  EXPECT_EQ(host.calls, (std::vector<std::string>{"open [https://a.test/] in front", "open [https://b.test/] behind",
                                                  "open [https://c.test/ file:///tmp/x.txt] in front"}));
  EXPECT_TRUE(launch.launchURLs().empty());
}

TEST_F(AppLaunchTest, AnAddressWithNoWindowOpenBringsTheKeptWindowsBackAndOpensBehindTheirActiveTab) {
  allWindowsClosedKeepingTheSession(2);
  launch.openIncoming({"https://a.test/"});
  // Runs the restore up to the hold, so the requests below arrive while the kept windows are still
  // on their way.
  runPendingTurns();
  EXPECT_TRUE(launch.isRestoringKeptWindow());
  // Too late for the restore already under way, which carries only the first address, so this one
  // waits and is appended once the windows are back.
  launch.openIncoming({"https://b.test/"});
  launch.openWindow(WindowRequest::newTab(), RestoredThen::newTab());  // dropped while restoring
  host.held->finish();
  runPendingTurns();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"restore", "restored 2 then addresses [https://a.test/]",
                                                  "append [https://b.test/]"}));
}

TEST_F(AppLaunchTest, WithoutAKeptSessionAnAddressOpensOneNewWindow) {
  launched();
  // keepsSession is still false, so there is nothing to restore and the window is made within the
  // call, with no main loop turn needed.
  host.windows = 0;
  launch.openIncoming({"https://a.test/"});
  EXPECT_EQ(host.calls, (std::vector<std::string>{"window addresses [https://a.test/]"}));
}

TEST_F(AppLaunchTest, AClosedTabAskedBackWhileTheKeptWindowsComeBackIsReopenedAfterwardsNotLost) {
  allWindowsClosedKeepingTheSession(1);
  launch.openWindow(WindowRequest::startPage(), RestoredThen::nothing());
  runPendingTurns();
  sessions::ClosedTab first;
  first.url = "https://closed.test/1";
  sessions::ClosedTab second;
  second.url = "https://closed.test/2";
  // A closed tab can be asked back directly or through a window request. During a restore both
  // ways queue the tab, and the tabs are reopened in the order asked, after the windows are back.
  launch.reopenTab(first);
  launch.openWindow(WindowRequest::reopened(second), RestoredThen::reopen(second));
  host.held->finish();
  runPendingTurns();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"restore", "restored 1 then nothing", "reopen https://closed.test/1",
                                                  "reopen https://closed.test/2"}));
}

TEST_F(AppLaunchTest, WindowRequestsBeforeLaunchDoNothing) {
  launch.openWindow(WindowRequest::newTab(), RestoredThen::newTab());
  launch.reopenTab(sessions::ClosedTab{});
  EXPECT_TRUE(host.calls.empty());
}

}  // namespace
}  // namespace velmora::app
