/*
 * Decides which of a tab's reported addresses and titles reach the writer at once and which are
 * held back. `tabs_` remembers the page each tab shows, while `titleWrites_` and `visitWrites_`
 * carry the pacing, and a coroutine per wait looks its entry up again when it wakes. Writes tell
 * the writer first and the recent pages second. Whatever is owed has to be paid before its entry
 * is erased, or it is lost.
 */
#include "shell/history/HistoryRecorder.hpp"

#include <algorithm>

#include "shell/base/Sleep.hpp"
#include "shell/interface/CoreOperations.hpp"

namespace velmora::history {

// The serial comes from one counter for the whole recorder, not one per entry, so a wait left over
// from an erased entry can't match a new entry for the same tab.
template <class Writes>
void HistoryRecorder::startWait(std::unordered_map<std::uint64_t, Writes>& held, std::uint64_t tabId, Pay pay,
                                std::chrono::milliseconds longest) {
  Writes& writes = held[tabId];
  writes.serial = ++nextSerial_;
  base::spawn(heldWait(held, tabId, writes.serial, writes.wait, pay, longest), lifetime_);
}

template <class Writes>
base::Task<void> HistoryRecorder::heldWait(std::unordered_map<std::uint64_t, Writes>& held, std::uint64_t tabId,
                                           std::uint64_t serial, std::chrono::milliseconds wait, Pay pay,
                                           std::chrono::milliseconds longest) {
  try {
    auto waiting = sleep_(wait);
    co_await std::move(waiting);
  } catch (const std::exception&) {
    // A wait that failed counts as elapsed.
  }
  // The entry may have been erased, or erased and started afresh, during the wait, so it is looked
  // up again and its serial compared; a stale wait ends without writing.
  const auto found = held.find(tabId);
  if (found == held.end() || found->second.serial != serial) co_return;
  if (!found->second.owed) {
    // The page went quiet: what it does next is written at once.
    held.erase(found);
    co_return;
  }
  (this->*pay)(tabId);
  // `pay` must leave the entry in place, as `found` is used after it. Waits run 1000, 2000, 4000
  // and so on to 32000 ms, then 60000 rather than 64000.
  found->second.wait = std::min(found->second.wait * 2, longest);
  startWait(held, tabId, pay, longest);
}

// The first prune is measured from construction. `lastPrune_` calls the member `now_`, which has
// to be declared before it, because the parameter is already moved from.
HistoryRecorder::HistoryRecorder(HistoryWriting& writer, RecentPages* recent, std::function<StorageDate()> now,
                                 std::function<void(StorageDate)> onPruneDue, Sleep sleep)
    : writer_(writer),
      recent_(recent),
      now_(std::move(now)),
      onPruneDue_(std::move(onPruneDue)),
      lastPrune_(now_()),
      sleep_(std::move(sleep)) {
  if (!sleep_) {
    sleep_ = [](std::chrono::milliseconds wait) -> base::Task<void> { co_await base::sleepFor(wait); };
  }
}

void HistoryRecorder::recordVisit(const std::string& url, std::uint64_t tabId, std::optional<std::string> nestId) {
  const auto found = tabs_.find(tabId);
  const std::optional<std::string> previous = found == tabs_.end() ? std::nullopt : found->second.recorded;
  if (auto address = core::historyVisitUrl(previous, url)) {
    // The page left keeps its latest title, and the new page's first title is written at once.
    payOwedTitle(tabId);
    titleWrites_.erase(tabId);
    const StorageDate visited = now_();
    tabs_[tabId] = TabHistory{*address, *address, std::nullopt};
    // Only visits less than 10000 ms old count: for a visit at 12000 ms, one at 2000 is dropped
    // and one at 2001 stays.
    VisitWrites& writes = visitWrites_[tabId];
    while (!writes.recent.empty() && visited - writes.recent.front() >= visitBurstWindow) writes.recent.pop_front();
    // The eleventh visit inside the window starts a hold. During a hold even a visit with room in
    // the window is held, until a wait passes with nothing owed.
    if (!writes.holding && writes.recent.size() < visitBurst) {
      writes.recent.push_back(visited);
      writeVisit(*address, visited, std::move(nestId));
      return;
    }
    writes.owed = OwedVisit{*address, visited, std::move(nestId), std::nullopt};
    if (!writes.holding) {
      writes.holding = true;
      startWait(visitWrites_, tabId, &HistoryRecorder::payOwedVisit, longestVisitWait);
    }
    return;
  }
  // Asking again without a previous address tells a repeat of the recorded page from an address
  // that isn't kept at all.
  if (core::historyVisitUrl(std::nullopt, url)) {
    // The page already recorded: a reload, a fragment, the same address again.
    if (found != tabs_.end()) found->second.showing = found->second.recorded;
    return;
  }
  // An address history does not keep: leaving it for a recorded page records that page again.
  payOwedTitle(tabId);
  tabs_[tabId] = TabHistory{};
}

void HistoryRecorder::recordTitle(const std::optional<std::string>& title, std::uint64_t tabId) {
  if (!title || title->empty()) return;
  const auto found = tabs_.find(tabId);
  if (found == tabs_.end() || !found->second.showing) return;
  TabHistory& entry = found->second;
  if (entry.title == *title) return;
  entry.title = *title;
  if (auto holding = visitWrites_.find(tabId);
      holding != visitWrites_.end() && holding->second.owed && holding->second.owed->address == *entry.showing) {
    // The page's visit is not written yet; its title goes with it.
    holding->second.owed->title = *title;
    return;
  }
  if (auto waiting = titleWrites_.find(tabId); waiting != titleWrites_.end()) {
    waiting->second.owed = std::make_pair(*entry.showing, *title);
    return;
  }
  writeTitle(*entry.showing, *title);
  startWait(titleWrites_, tabId, &HistoryRecorder::payOwedTitle, longestTitleWait);
}

void HistoryRecorder::writeVisit(const std::string& address, StorageDate visited, std::optional<std::string> nestId) {
  writer_.recordVisit(address, visited, std::move(nestId));
  if (recent_) recent_->apply(RecentPages::Visit{address});
  // The check runs only when a visit is written, and a held visit counts with the time it was
  // shown, not the time of writing.
  if (core::historyPruneDue(millisecondsSince1970(lastPrune_), millisecondsSince1970(visited))) {
    lastPrune_ = visited;
    if (onPruneDue_) onPruneDue_(visited);
  }
}

void HistoryRecorder::payOwedVisit(std::uint64_t tabId) {
  const auto holding = visitWrites_.find(tabId);
  if (holding == visitWrites_.end() || !holding->second.owed) return;
  OwedVisit visit = std::move(*std::exchange(holding->second.owed, std::nullopt));
  writeVisit(visit.address, visit.visited, std::move(visit.nestId));
  if (visit.title) writeTitle(visit.address, *visit.title);
}

void HistoryRecorder::writeTitle(const std::string& address, const std::string& title) {
  writer_.setTitle(address, title);
  if (recent_) recent_->apply(RecentPages::Title{title, address});
}

void HistoryRecorder::payOwedTitle(std::uint64_t tabId) {
  const auto waiting = titleWrites_.find(tabId);
  if (waiting == titleWrites_.end() || !waiting->second.owed) return;
  const auto [address, title] = *std::exchange(waiting->second.owed, std::nullopt);
  writeTitle(address, title);
}

void HistoryRecorder::seed(std::uint64_t tabId, const std::string& url, const std::string& title) {
  // Keeping the title too means that the page reporting the same title again on load writes
  // nothing.
  if (auto address = core::historyVisitUrl(std::nullopt, url)) tabs_[tabId] = TabHistory{*address, *address, title};
}

void HistoryRecorder::forget(std::uint64_t tabId) {
  // Erasing the entries after paying them also makes a wait still running end when it wakes.
  payOwedTitle(tabId);
  titleWrites_.erase(tabId);
  payOwedVisit(tabId);
  visitWrites_.erase(tabId);
  tabs_.erase(tabId);
}

HistoryRecorder::TabHistory HistoryRecorder::tab(std::uint64_t tabId) const {
  const auto found = tabs_.find(tabId);
  return found == tabs_.end() ? TabHistory{} : found->second;
}

}  // namespace velmora::history
