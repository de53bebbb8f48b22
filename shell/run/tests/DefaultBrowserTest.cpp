/*
 * Runs DefaultBrowser against a scripted desktop and checks its state, the requests it sends and
 * the lines it logs under "links". FakeLookup holds one handler per scheme; a test edits that map
 * and then calls refresh, makeDefault or the watched signal to have it read. Requests answer
 * asynchronously, so the tests drive them with runUntilDone and run pending turns where tracked
 * readers have to catch up.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "shell/base/LogRecorder.hpp"
#include "shell/base/Sleep.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/base/tests/MainLoopTurns.hpp"
#include "shell/run/DefaultBrowser.hpp"

namespace velmora::run {
namespace {

using platform::BrowserApp;
using platform::LookupFailure;

// Its id has to match DefaultBrowser::desktopId: the tests pass that constant as the program's own
// id and expect this entry to count as the default.
const BrowserApp velmora{"org.velmora.Velmora.desktop", "/usr/share/applications/org.velmora.Velmora.desktop",
                         "Velmora"};
const BrowserApp firefox{"firefox-esr.desktop", "/usr/share/applications/firefox-esr.desktop", "Firefox ESR"};

// The desktop as a test sets it up: one handler per scheme; a request answers a turn later and
// makes this program the handler unless it fails or the user keeps the other browser.
class FakeLookup final : public platform::BrowserLookup {
 public:
  // A scheme missing from the map and one mapped to an empty optional both answer that there is no
  // handler.
  std::optional<BrowserApp> applicationFor(std::string_view scheme) override {
    auto found = handlers.find(std::string(scheme));
    return found == handlers.end() ? std::nullopt : found->second;
  }
  // The scheme is taken by value so that it lives in the coroutine frame across the sleep. The
  // request is recorded before the wait, so a refused or failed one still counts. A failure leaves
  // the handler as it was, while a scheme in keepsOther reports success without any change, as
  // when the user declines.
  base::Task<std::optional<LookupFailure>> setDefault(std::string scheme) override {
    requests.push_back(scheme);
    co_await base::sleepFor(std::chrono::milliseconds(1));
    if (auto failure = failures.find(scheme); failure != failures.end()) co_return failure->second;
    if (!keepsOther.contains(scheme)) handlers[scheme] = own;
    co_return std::nullopt;
  }

  BrowserApp own = velmora;
  std::map<std::string, std::optional<BrowserApp>> handlers;
  std::map<std::string, LookupFailure> failures;
  std::set<std::string> keepsOther;
  std::vector<std::string> requests;
};

class DefaultBrowserTest : public ::testing::Test {
 protected:
  std::vector<std::string> lines() const { return recorder.messages("links"); }

  FakeLookup lookup;
  log::LogRecorder recorder;
};

// The three states follow from the "https" handler alone: another browser is named, a missing one
// gives the shorter line, and Velmora itself leaves current() empty even though "http" still
// belongs to Firefox.
TEST_F(DefaultBrowserTest, RefreshNamesTheOtherBrowserOrNone) {
  DefaultBrowser browser(lookup, std::string(DefaultBrowser::desktopId), velmora.location);
  lookup.handlers["https"] = firefox;
  browser.refresh();
  EXPECT_FALSE(browser.isDefault());
  EXPECT_EQ(browser.current(), "Firefox ESR");
  EXPECT_EQ(browser.line(), "Velmora is not the default. Links from other apps open in Firefox ESR.");

  lookup.handlers.erase("https");
  browser.refresh();
  EXPECT_EQ(browser.current(), std::nullopt);
  EXPECT_EQ(browser.line(), "Velmora is not the default.");

  lookup.handlers["https"] = velmora;
  lookup.handlers["http"] = firefox;  // only "https" decides
  browser.refresh();
  EXPECT_TRUE(browser.isDefault());
  EXPECT_EQ(browser.current(), std::nullopt);
}

// The tracker runs once when it is made, which gives the first false, and again on later turns
// after isAsking changes. The pending turns must run before the last value is checked, or the
// change back to false might not have been seen yet.
TEST_F(DefaultBrowserTest, MakingTheDefaultAsksForHttpThenHttps) {
  DefaultBrowser browser(lookup, std::string(DefaultBrowser::desktopId), velmora.location);
  lookup.handlers = {{"http", firefox}, {"https", firefox}};
  browser.refresh();
  std::vector<bool> asking;
  base::Tracker tracker([&] { asking.push_back(browser.isAsking()); });
  base::runUntilDone(browser.makeDefault());
  base::testing::runPendingTurns();
  EXPECT_EQ(lookup.requests, (std::vector<std::string>{"http", "https"}));
  EXPECT_TRUE(browser.isDefault());
  EXPECT_FALSE(browser.isAsking());
  EXPECT_EQ(lines(), std::vector<std::string>{"make the default: Velmora is the default"});
  EXPECT_EQ(asking.front(), false);
  EXPECT_EQ(asking.back(), false);
}

// The last refresh saw no "https" handler, so a decision made from that stored answer would send a
// second request. One request shows that the handler is looked up again after "http" succeeds.
TEST_F(DefaultBrowserTest, HttpsAlreadyOursNeedsNoSecondRequest) {
  DefaultBrowser browser(lookup, std::string(DefaultBrowser::desktopId), velmora.location);
  lookup.handlers = {{"http", firefox}};
  browser.refresh();
  lookup.handlers["https"] = velmora;  // changed meanwhile, not refreshed yet
  base::runUntilDone(browser.makeDefault());
  EXPECT_EQ(lookup.requests, std::vector<std::string>{"http"});
  EXPECT_EQ(lines(), std::vector<std::string>{"make the default: Velmora is the default"});
}

// The request itself reports no failure here, so the refusal shows only in the "http" handler
// still being Firefox. No refresh comes first, so current() naming Firefox at the end shows that
// makeDefault refreshes by itself.
TEST_F(DefaultBrowserTest, KeepingTheOtherBrowserAsksNothingMore) {
  DefaultBrowser browser(lookup, std::string(DefaultBrowser::desktopId), velmora.location);
  lookup.handlers = {{"http", firefox}, {"https", firefox}};
  lookup.keepsOther = {"http"};
  base::runUntilDone(browser.makeDefault());
  EXPECT_EQ(lookup.requests, std::vector<std::string>{"http"});
  EXPECT_EQ(lines(), std::vector<std::string>{"make the default: kept the other browser"});
  EXPECT_FALSE(browser.isDefault());
  EXPECT_EQ(browser.current(), "Firefox ESR");
}

// A failure on "http" ends the attempt with its domain and code in the log, clears the asking
// state and still refreshes, which is how Firefox gets its name here without a call to refresh.
TEST_F(DefaultBrowserTest, AFailedRequestLogsNoChangeAndRefreshes) {
  DefaultBrowser browser(lookup, std::string(DefaultBrowser::desktopId), velmora.location);
  lookup.handlers = {{"https", firefox}};
  lookup.failures["http"] = LookupFailure{"g-io-error-quark", 14};
  base::runUntilDone(browser.makeDefault());
  EXPECT_EQ(lines(), std::vector<std::string>{"make the default: no change, g-io-error-quark 14"});
  EXPECT_FALSE(browser.isAsking());
  EXPECT_EQ(browser.current(), "Firefox ESR");

  // An "http" default set before an "https" failure stays.
  recorder.clear();
  // Replacing the whole map lifts the "http" failure, so that request now succeeds and the second
  // one fails. Since "https" decides, Velmora is still not the default although it holds "http".
  lookup.failures = {{"https", LookupFailure{"test", 2}}};
  base::runUntilDone(browser.makeDefault());
  EXPECT_EQ(lookup.handlers["http"], velmora);
  EXPECT_FALSE(browser.isDefault());
  EXPECT_EQ(lines(), std::vector<std::string>{"make the default: no change, test 2"});
}

// A second call during a running one returns without requests of its own: two calls together send
// one "http" and one "https". Once Velmora is the default, a further call sends nothing and logs
// nothing, so the request count stays at two.
TEST_F(DefaultBrowserTest, NothingHappensWhileDefaultOrWhileAsking) {
  DefaultBrowser browser(lookup, std::string(DefaultBrowser::desktopId), velmora.location);
  lookup.handlers = {{"http", firefox}, {"https", firefox}};
  bool secondSawAsking = false;
  // The lambdas capture nothing and take what they need as parameters, because a coroutine
  // lambda's captures live in the lambda object and not in the coroutine frame.
  auto first = [](DefaultBrowser& b, bool& sawAsking) -> base::Task<void> {
    auto again = [](DefaultBrowser& inner, bool& saw) -> base::Task<void> {
      saw = inner.isAsking();
      co_await inner.makeDefault();
    };
    base::spawn(again(b, sawAsking));  // starts while the first request waits for the desktop
    co_await b.makeDefault();
  };
  base::runUntilDone(first(browser, secondSawAsking));
  base::testing::runPendingTurns();
  EXPECT_TRUE(secondSawAsking);
  EXPECT_EQ(lookup.requests, (std::vector<std::string>{"http", "https"}));
  ASSERT_TRUE(browser.isDefault());

  recorder.clear();
  base::runUntilDone(browser.makeDefault());
  EXPECT_EQ(lookup.requests.size(), 2u);
  EXPECT_TRUE(lines().empty());
}

// With no id to go by, the location decides, and it is compared as a path and not as raw text: the
// "/./" in the second handler still names the same file. The third check keeps that handler, whose
// id is empty, and gets false because a known id outranks a matching location.
TEST_F(DefaultBrowserTest, WithoutAnIdACopyElsewhereIsNotThisProgram) {
  DefaultBrowser browser(lookup, std::nullopt, velmora.location);
  lookup.handlers["https"] = BrowserApp{"", "/opt/other/org.velmora.Velmora.desktop", "Velmora"};
  browser.refresh();
  EXPECT_FALSE(browser.isDefault());
  lookup.handlers["https"] = BrowserApp{"", "/usr/share/applications/./org.velmora.Velmora.desktop", "Velmora"};
  browser.refresh();
  EXPECT_TRUE(browser.isDefault());

  DefaultBrowser withId(lookup, std::string(DefaultBrowser::desktopId), velmora.location);
  withId.refresh();
  EXPECT_FALSE(withId.isDefault()) << "with an id known, the id decides";
}

// startWatching refreshes at once, so Firefox is known before any signal. Going from Firefox to
// Chromium changes current() but leaves isDefault() false, so only the reader of current() becomes
// pending.
TEST_F(DefaultBrowserTest, ComingToTheFrontRefreshesAndTellsOnlyOfChangedValues) {
  sigc::signal<void()> becameActive;
  auto browser = std::make_unique<DefaultBrowser>(lookup, std::string(DefaultBrowser::desktopId), velmora.location);
  lookup.handlers["https"] = firefox;
  browser->startWatching(becameActive);
  EXPECT_EQ(browser->current(), "Firefox ESR");

  base::Tracker defaultReader([&] { (void)browser->isDefault(); });
  base::Tracker currentReader([&] { (void)browser->current(); });
  lookup.handlers["https"] = BrowserApp{"chromium.desktop", "/usr/share/applications/chromium.desktop", "Chromium"};
  becameActive.emit();
  EXPECT_EQ(browser->current(), "Chromium");
  EXPECT_TRUE(currentReader.isPending());
  EXPECT_FALSE(defaultReader.isPending());
  // The pending reader looks through the browser pointer, so its rerun has to happen before the
  // reset below empties that pointer.
  base::testing::runPendingTurns();

  browser.reset();
  becameActive.emit();  // no longer connected
}

}  // namespace
}  // namespace velmora::run
