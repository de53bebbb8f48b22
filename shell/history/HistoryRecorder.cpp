#include "shell/history/HistoryRecorder.hpp"

#include "shell/interface/CoreOperations.hpp"

namespace velmora::history {

HistoryRecorder::HistoryRecorder(HistoryWriting& writer, RecentPages* recent, std::function<StorageDate()> now,
                                 std::function<void(StorageDate)> onPruneDue)
    : writer_(writer), recent_(recent), now_(std::move(now)), onPruneDue_(std::move(onPruneDue)), lastPrune_(now_()) {}

void HistoryRecorder::recordVisit(const std::string& url, std::uint64_t tabId, std::optional<std::string> nestId) {
  const auto found = tabs_.find(tabId);
  const std::optional<std::string> previous = found == tabs_.end() ? std::nullopt : found->second.recorded;
  if (auto address = core::historyVisitUrl(previous, url)) {
    const StorageDate visited = now_();
    writer_.recordVisit(*address, visited, std::move(nestId));
    if (recent_) recent_->apply(RecentPages::Visit{*address});
    tabs_[tabId] = TabHistory{*address, *address, std::nullopt};
    if (core::historyPruneDue(millisecondsSince1970(lastPrune_), millisecondsSince1970(visited))) {
      lastPrune_ = visited;
      if (onPruneDue_) onPruneDue_(visited);
    }
    return;
  }
  if (core::historyVisitUrl(std::nullopt, url)) {
    // The page already recorded: a reload, a fragment, the same address again.
    if (found != tabs_.end()) found->second.showing = found->second.recorded;
    return;
  }
  // An address history does not keep: leaving it for a recorded page records that page again.
  tabs_[tabId] = TabHistory{};
}

void HistoryRecorder::recordTitle(const std::optional<std::string>& title, std::uint64_t tabId) {
  if (!title || title->empty()) return;
  const auto found = tabs_.find(tabId);
  if (found == tabs_.end() || !found->second.showing) return;
  TabHistory& entry = found->second;
  if (entry.title == *title) return;
  entry.title = *title;
  writer_.setTitle(*entry.showing, *title);
  if (recent_) recent_->apply(RecentPages::Title{*title, *entry.showing});
}

void HistoryRecorder::seed(std::uint64_t tabId, const std::string& url, const std::string& title) {
  if (auto address = core::historyVisitUrl(std::nullopt, url)) tabs_[tabId] = TabHistory{*address, *address, title};
}

void HistoryRecorder::forget(std::uint64_t tabId) { tabs_.erase(tabId); }

HistoryRecorder::TabHistory HistoryRecorder::tab(std::uint64_t tabId) const {
  const auto found = tabs_.find(tabId);
  return found == tabs_.end() ? TabHistory{} : found->second;
}

}  // namespace velmora::history
