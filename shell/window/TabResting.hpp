#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

#include "shell/base/Clock.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/base/Task.hpp"
#include "shell/browser/BrowserModel.hpp"
#include "shell/pages/PageFailure.hpp"
#include "shell/window/WakeTimers.hpp"

namespace velmora::window {

// Resting and waking the tabs of one window: rests a tab when the user or the memory engine asks,
// with its rest line in the log, and times each wake from the page made again until its load ends,
// ending a wake that outlasts the limit. Main thread only.
class TabResting {
 public:
  struct Wake {
    std::chrono::nanoseconds start{};
    std::unique_ptr<WakeTimers::Handle> limit;
  };
  static constexpr std::chrono::seconds kWakeLimit{5};

  // What it needs of the window.
  struct Host {
    const base::Clock& clock;
    WakeTimers* timers = nullptr;
    // Brings the page area in step with the active tab.
    std::function<void()> showActivePage;
    std::function<void()> focusPage;
  };

  TabResting(browser::BrowserModel& model, Host host);
  TabResting(const TabResting&) = delete;
  TabResting& operator=(const TabResting&) = delete;

  // The "Rest tab" command: rests the tab when the model lets it, writes the rest line, shows what
  // comes to the front and, when the rested tab was in front, focuses it. Answers whether it rested.
  base::Task<bool> rest(browser::TabId tab);
  // A rest the memory engine asks for: only a tab with a live page that is awake and not in front
  // rests (and stays awake when it comes to the front meanwhile), with the rest line timed from
  // when the tab was found. Answers whether it rested.
  base::Task<bool> restUnlessActive(browser::TabId tab);
  void restActive();
  // Rests the tab and makes its page again from what was kept (as a move to another login group
  // does), with the rest log line; answers whether it rested.
  base::Task<bool> restAndWake(browser::TabId tab);

  // The tab's page was made again from what was kept: its wake is timed from now.
  void wakeStarted(browser::TabId tab);
  // The tab's page committed: a tab still waking gets the wake limit.
  void pageCommitted(browser::TabId tab);
  // A load of the tab's page ended: the wake is logged, unless the tab is still waking.
  void loadEnded(browser::TabId tab, pages::LoadEnd end);
  // The tab's page went: its wake ends unlogged.
  void forget(browser::TabId tab) { wakes_.erase(tab); }
  // The window closes: wake limits end with their records, and no wake is logged.
  void clear() { wakes_.clear(); }
  // The wakes being timed, by tab.
  const std::map<browser::TabId, Wake>& wakes() const { return wakes_; }

 private:
  void wakeLimitReached(browser::TabId tab);
  void logRest(browser::TabId tab, std::chrono::nanoseconds start);
  void logWake(browser::TabId tab, std::string_view reason);
  std::int64_t elapsedMs(std::chrono::nanoseconds start) const;

  browser::BrowserModel& model_;
  Host host_;
  std::map<browser::TabId, Wake> wakes_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::window
