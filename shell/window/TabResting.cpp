/*
 * Rests tabs through the model and times how long woken ones take to load. A wake runs from
 * wakeStarted through pageCommitted, which arms a limit, to loadEnded or the limit, whichever
 * settles it first. The records in wakes_ tie these steps together: logging a wake removes its
 * record, so each is logged at most once. The rest coroutines share one pattern: take the start
 * time, await the model, then log and refresh the page area only if the tab rested.
 */
#include "shell/window/TabResting.hpp"

#include "shell/base/Log.hpp"

namespace velmora::window {

TabResting::TabResting(browser::BrowserModel& model, Host host) : model_(model), host_(std::move(host)) {}

// The cast truncates: 1.9 ms is reported as 1.
std::int64_t TabResting::elapsedMs(std::chrono::nanoseconds start) const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(host_.clock.continuous() - start).count();
}

// Assigning over an earlier record restarts the timing and drops that record's limit.
void TabResting::wakeStarted(browser::TabId tab) { wakes_[tab] = Wake{host_.clock.continuous(), nullptr}; }

// Arms the limit once per wake: a further commit finds it set and leaves the running one alone.
void TabResting::pageCommitted(browser::TabId tab) {
  const auto found = wakes_.find(tab);
  const auto owner = model_.tab(tab);
  if (found == wakes_.end() || found->second.limit || !owner || owner->restState.peek() != browser::RestState::waking) {
    return;
  }
  // The limit counts from the commit, but the logged time from the wake's start: started at 2 s
  // and committed at 3 s, a wake cut off at 8 s logs about 6000 ms.
  found->second.limit = host_.timers->start(kWakeLimit, [this, alive = lifetime_.token(), tab] {
    if (!alive.expired()) wakeLimitReached(tab);
  });
}

void TabResting::loadEnded(browser::TabId tab, pages::LoadEnd end) {
  if (!wakes_.contains(tab)) return;
  const auto owner = model_.tab(tab);
  // A tab still waking keeps its record for a later load end or the limit.
  if (owner && owner->restState.peek() == browser::RestState::waking) return;
  switch (end) {
    case pages::LoadEnd::finished:
      logWake(tab, "finished");
      break;
    case pages::LoadEnd::failed:
      logWake(tab, "failed");
      break;
    case pages::LoadEnd::stopped:
      logWake(tab, "stopped");
      break;
  }
}

void TabResting::wakeLimitReached(browser::TabId tab) {
  const auto owner = model_.tab(tab);
  const bool waking = owner && owner->restState.peek() == browser::RestState::waking;
  if (waking) model_.finishWaking(owner);
  logWake(tab, waking ? "5 s" : "ended");
}

void TabResting::logWake(browser::TabId tab, std::string_view reason) {
  const auto found = wakes_.find(tab);
  if (found == wakes_.end()) return;
  // Copied out first, since erasing the record invalidates the iterator.
  const auto start = found->second.start;
  // Dropping the record cancels its limit.
  wakes_.erase(found);
  log::tabs.info("Woke a tab: {} after {} ms", reason, elapsedMs(start));
}

void TabResting::logRest(browser::TabId tab, std::chrono::nanoseconds start) {
  const auto owner = model_.tab(tab);
  // The sizes stay 0 when the tab is gone or kept no state or snapshot.
  std::size_t state = 0;
  std::size_t snapshot = 0;
  if (owner && owner->restedPage) {
    state = owner->restedPage->state ? owner->restedPage->state->size() : 0;
    snapshot = owner->restedPage->snapshot ? owner->restedPage->snapshot->size() : 0;
  }
  log::tabs.info("Rested a tab in {} ms: state {} bytes, snapshot {} bytes", elapsedMs(start), state, snapshot);
}

base::Task<bool> TabResting::rest(browser::TabId tab) {
  const auto start = host_.clock.continuous();
  // Taken before the await; by the time the rest completes, another tab may be the active one.
  const bool wasActive = model_.activeTabID() == tab;
  const bool rested = co_await model_.restTab(tab, browser::RestWhen::always);
  if (!rested) co_return false;
  logRest(tab, start);
  host_.showActivePage();
  if (wasActive) host_.focusPage();
  co_return true;
}

base::Task<bool> TabResting::restUnlessActive(browser::TabId tab) {
  const auto start = host_.clock.continuous();
  const auto found = model_.tab(tab);
  // These checks hold only for this moment, so the model is also told unlessActive for the time
  // the rest is under way.
  if (!found || !found->hasLivePage() || found->restState.peek() != browser::RestState::awake ||
      model_.activeTabID() == tab)
    co_return false;
  const bool rested = co_await model_.restTab(tab, browser::RestWhen::unlessActive);
  if (!rested) co_return false;
  logRest(tab, start);
  host_.showActivePage();
  co_return true;
}

void TabResting::restActive() {
  const auto active = model_.activeTabID();
  if (!active) return;
  base::spawn([](TabResting& self, browser::TabId tab) -> base::Task<void> { co_await self.rest(tab); }(*this, *active),
              lifetime_);
}

base::Task<bool> TabResting::restAndWake(browser::TabId tab) {
  const auto start = host_.clock.continuous();
  const bool rested = co_await model_.restTabInPlace(tab);
  if (rested) {
    logRest(tab, start);
    host_.showActivePage();
  }
  co_return rested;
}

}  // namespace velmora::window
