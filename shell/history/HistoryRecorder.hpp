#pragma once

#include <functional>
#include <unordered_map>

#include "shell/history/HistoryReports.hpp"
#include "shell/history/RecentPages.hpp"
#include "shell/storage/HistoryWriting.hpp"

namespace velmora::history {

// Turns what tabs show into stored history: a new visit is written with its time and Nest, the
// recent pages follow at once, titles are saved against the address the tab shows, and once a day
// a visit asks the application to prune. Never waits for the store. Main thread only.
class HistoryRecorder final : public HistoryReports {
 public:
  // What the recorder knows about one tab.
  struct TabHistory {
    std::optional<std::string> recorded;
    std::optional<std::string> showing;
    std::optional<std::string> title;
    friend bool operator==(const TabHistory&, const TabHistory&) = default;
  };

  HistoryRecorder(HistoryWriting& writer, RecentPages* recent, std::function<StorageDate()> now,
                  std::function<void(StorageDate)> onPruneDue);

  void recordVisit(const std::string& url, std::uint64_t tabId, std::optional<std::string> nestId) override;
  void recordTitle(const std::optional<std::string>& title, std::uint64_t tabId) override;
  void seed(std::uint64_t tabId, const std::string& url, const std::string& title) override;
  void forget(std::uint64_t tabId) override;

  // What the recorder holds for the tab (all absent for a tab it does not know).
  TabHistory tab(std::uint64_t tabId) const;

 private:
  HistoryWriting& writer_;
  RecentPages* recent_;
  std::function<StorageDate()> now_;
  std::function<void(StorageDate)> onPruneDue_;
  StorageDate lastPrune_;
  std::unordered_map<std::uint64_t, TabHistory> tabs_;
};

}  // namespace velmora::history
