#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <unordered_map>
#include <utility>

#include "shell/base/Lifetime.hpp"
#include "shell/base/Task.hpp"
#include "shell/history/HistoryReports.hpp"
#include "shell/history/RecentPages.hpp"
#include "shell/storage/HistoryWriting.hpp"

namespace velmora::history {

// Turns what tabs show into stored history: a new visit is written with its time and Nest, the
// recent pages follow at once, titles are saved against the address the tab shows, and once a day
// a visit asks the application to prune. Never waits for the store. Main thread only.
//
// A page can change its title hundreds of times a second, so titles are written at most once per
// wait per tab, the latest one winning: the first at once, later ones when the wait ends. While a
// page keeps changing its title the wait doubles, up to a minute, so no page keeps the store
// writing; once a wait passes without a new title, or the tab records a new visit, the next title
// is written at once again. A title still owed is written when the tab moves on to another page or
// goes.
//
// A page can also push new addresses into its history in a loop, each one a new visit. A tab records
// up to `visitBurst` visits within `visitBurstWindow` at once, which no one browsing reaches; past that
// it records the latest address once per wait, with the time it was shown, its Nest and its title,
// the wait doubling from a second up to a minute while new addresses keep coming. A wait that passes
// without one ends the hold. A visit still owed is written when the tab goes.
class HistoryRecorder final : public HistoryReports {
 public:
  static constexpr std::chrono::milliseconds firstTitleWait{1000};
  static constexpr std::chrono::milliseconds longestTitleWait{60000};
  static constexpr std::size_t visitBurst = 10;
  static constexpr std::chrono::milliseconds visitBurstWindow{10000};
  static constexpr std::chrono::milliseconds firstVisitWait{1000};
  static constexpr std::chrono::milliseconds longestVisitWait{60000};
  // A wait on the main context; it may fail (throw), which counts as elapsed.
  using Sleep = std::function<base::Task<void>(std::chrono::milliseconds)>;

  // What the recorder knows about one tab.
  struct TabHistory {
    std::optional<std::string> recorded;
    std::optional<std::string> showing;
    std::optional<std::string> title;
    friend bool operator==(const TabHistory&, const TabHistory&) = default;
  };

  // Without `sleep`, titles wait on the main context's timers.
  HistoryRecorder(HistoryWriting& writer, RecentPages* recent, std::function<StorageDate()> now,
                  std::function<void(StorageDate)> onPruneDue, Sleep sleep = {});

  void recordVisit(const std::string& url, std::uint64_t tabId, std::optional<std::string> nestId) override;
  void recordTitle(const std::optional<std::string>& title, std::uint64_t tabId) override;
  void seed(std::uint64_t tabId, const std::string& url, const std::string& title) override;
  void forget(std::uint64_t tabId) override;

  // What the recorder holds for the tab (all absent for a tab it does not know).
  TabHistory tab(std::uint64_t tabId) const;

 private:
  // The title writes of one tab while a wait runs: the wait's length, the title owed (address and
  // title) and which wait is the tab's current one.
  struct TitleWrites {
    std::chrono::milliseconds wait = firstTitleWait;
    std::optional<std::pair<std::string, std::string>> owed;
    std::uint64_t serial = 0;
  };

  // A visit held back while its tab records too fast, with the title its page reported meanwhile.
  struct OwedVisit {
    std::string address;
    StorageDate visited;
    std::optional<std::string> nestId;
    std::optional<std::string> title;
  };
  // The visits of one tab: when the recent ones written at once were made, and while the tab is held
  // back, the wait's length, the visit owed and which wait is the tab's current one.
  struct VisitWrites {
    std::deque<StorageDate> recent;
    bool holding = false;
    std::chrono::milliseconds wait = firstVisitWait;
    std::optional<OwedVisit> owed;
    std::uint64_t serial = 0;
  };

  void writeVisit(const std::string& address, StorageDate visited, std::optional<std::string> nestId);
  // Writes the tab's owed visit now, if any, with its title.
  void payOwedVisit(std::uint64_t tabId);
  void writeTitle(const std::string& address, const std::string& title);
  // Writes the tab's owed title now, if any.
  void payOwedTitle(std::uint64_t tabId);
  // Titles and visits are held back alike: one wait at a time per tab; when it ends with something
  // owed, `pay` writes it and the next wait is twice as long (up to `longest`); when it ends with
  // nothing owed, the tab's hold ends.
  using Pay = void (HistoryRecorder::*)(std::uint64_t tabId);
  template <class Writes>
  void startWait(std::unordered_map<std::uint64_t, Writes>& held, std::uint64_t tabId, Pay pay,
                 std::chrono::milliseconds longest);
  template <class Writes>
  base::Task<void> heldWait(std::unordered_map<std::uint64_t, Writes>& held, std::uint64_t tabId, std::uint64_t serial,
                            std::chrono::milliseconds wait, Pay pay, std::chrono::milliseconds longest);

  HistoryWriting& writer_;
  RecentPages* recent_;
  std::function<StorageDate()> now_;
  std::function<void(StorageDate)> onPruneDue_;
  StorageDate lastPrune_;
  std::unordered_map<std::uint64_t, TabHistory> tabs_;
  Sleep sleep_;
  // Tabs whose title wait runs.
  std::unordered_map<std::uint64_t, TitleWrites> titleWrites_;
  std::unordered_map<std::uint64_t, VisitWrites> visitWrites_;
  std::uint64_t nextSerial_ = 0;
  // Declared last so that it ends first: no wait resumes into the fields above.
  base::Lifetime lifetime_;
};

}  // namespace velmora::history
