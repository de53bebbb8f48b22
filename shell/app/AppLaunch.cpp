/*
 * Takes the program from launch to its first windows, then decides where later addresses and
 * closed tabs open. Addresses that arrive before the session is restored gather in launchURLs_ and
 * go out with the first windows; later ones go to the preferred window or, failing that, through
 * openWindow, which may bring the kept windows back first. While that restore is suspended,
 * addresses and closed tabs wait in their own lists, which restoreKeptWindows empties at its end.
 */
#include "shell/app/AppLaunch.hpp"

#include "shell/base/LaunchStage.hpp"
#include "shell/base/Log.hpp"

namespace velmora::app {

namespace {
// Batches closer together than this open behind the active tab, so a burst of links does not
// take the front tab from under the reader each time.
constexpr std::chrono::milliseconds activationGap{500};
}  // namespace

AppLaunch::AppLaunch(LaunchHost& host, const base::Clock& clock, LinkKind kind, OpenableFile openable)
    : host_(host), clock_(clock), kind_(std::move(kind)), openable_(std::move(openable)) {}

base::Task<void> AppLaunch::runTail() {
  base::logLaunchStage("launch tail began");
  co_await host_.loadNests();
  base::logLaunchStage("Nests loaded");
  co_await host_.loadSiteZoom();
  co_await host_.loadPinnedTabs();
  base::logLaunchStage("zoom levels and pinned tabs loaded");
  auto restored = co_await host_.restoreSession();
  base::logLaunchStage("session restored");
  host_.followNests();
  // Set after the last co_await: the tail doesn't suspend again before launchURLs_ is used and
  // cleared, so no batch can slip in between.
  hasLaunched_ = true;
  // Read before the list is moved away. An empty restore still logs 1, for the single window made
  // in its place.
  const auto count = static_cast<std::int64_t>(restored.size());
  if (!restored.empty()) {
    host_.openRestoredWindows(std::move(restored),
                              launchURLs_.empty() ? RestoredThen::nothing() : RestoredThen::addresses(launchURLs_));
  } else {
    host_.makeWindow(WindowRequest::addresses(launchURLs_));
  }
  launchURLs_.clear();
  base::logLaunchStage("windows made");
  host_.activate();
  host_.tellIfStorageClosed();
  host_.startSetupIfDue();
  host_.logLaunchTime(count == 0 ? 1 : count);
  host_.startSampler();
  host_.prepareHistorySearch();
}

void AppLaunch::openIncoming(const std::vector<std::string>& batch) {
  SortedIncoming sorted = sortIncoming(batch, kind_, openable_);
  if (sorted.kept.empty()) return;
  const auto now = clock_.continuous();
  // The gap runs from the previous batch, not from the last one that activated: with batches at 0,
  // 300 and 700 ms only the first activates, as 700 is just 400 after 300.
  const bool activates = !lastIncoming_ || now - *lastIncoming_ >= activationGap;
  lastIncoming_ = now;
  if (hasLaunched_) {
    openAddresses(std::move(sorted.kept), activates ? Activates::yes : Activates::no);
  } else {
    launchURLs_.insert(launchURLs_.end(), sorted.kept.begin(), sorted.kept.end());
  }
}

void AppLaunch::openAddresses(std::vector<std::string> urls, Activates activates) {
  // openWindow would drop these addresses during a restore, so they wait here.
  if (isRestoringKeptWindow_) {
    waitingURLs_.insert(waitingURLs_.end(), urls.begin(), urls.end());
    return;
  }
  if (host_.openInPreferredWindow(urls, activates)) return;
  openWindow(WindowRequest::addresses(urls), RestoredThen::addresses(urls));
}

void AppLaunch::openWindow(WindowRequest request, RestoredThen then) {
  // Before launch is done the request is dropped; runTail makes the first windows itself.
  if (!hasLaunched_) return;
  if (!host_.hasBrowserWindow() && host_.bringsKeptWindowsBack()) {
    if (!isRestoringKeptWindow_) {
      // Set before the spawn: if the task ran to its end at once, setting it afterwards would
      // leave it true for good.
      isRestoringKeptWindow_ = true;
      base::spawn(restoreKeptWindows(std::move(request), std::move(then)), lifetime_);
    } else if (request.kind == WindowRequest::Kind::reopened && request.closed) {
      // A closed tab asked back now would be lost with the dropped request: it waits for the
      // restore instead.
      waitingReopens_.push_back(std::move(*request.closed));
    }
    return;
  }
  host_.makeWindow(std::move(request));
}

void AppLaunch::reopenTab(sessions::ClosedTab tab) {
  if (isRestoringKeptWindow_) {
    waitingReopens_.push_back(std::move(tab));
    return;
  }
  if (host_.reopenInWindow(tab)) return;
  // The tab goes in twice because only one is used: the request when a plain window is made, the
  // other once kept windows are back.
  openWindow(WindowRequest::reopened(tab), RestoredThen::reopen(tab));
}

base::Task<void> AppLaunch::restoreKeptWindows(WindowRequest request, RestoredThen then) {
  auto restored = co_await host_.restoreSession();
  isRestoringKeptWindow_ = false;
  // A window may have appeared during the wait; then the restored ones stay unopened and the
  // request gets its own window.
  if (restored.empty() || host_.hasBrowserWindow()) {
    host_.makeWindow(std::move(request));
  } else {
    host_.openRestoredWindows(std::move(restored), std::move(then));
  }
  auto waiting = std::exchange(waitingURLs_, {});
  if (!waiting.empty()) host_.appendToPreferredWindow(waiting);
  for (sessions::ClosedTab& tab : std::exchange(waitingReopens_, {})) {
    if (!host_.reopenInWindow(tab)) host_.makeWindow(WindowRequest::reopened(std::move(tab)));
  }
}

}  // namespace velmora::app
