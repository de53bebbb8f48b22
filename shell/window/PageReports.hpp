#pragma once

#include <set>

#include "shell/browser/BrowserModel.hpp"
#include "shell/pages/PageFailure.hpp"

namespace velmora::window {

// Writes what a tab's page reports into the tab: its visible state and how its address reads, the
// error page of a failed load or an ended web process (cleared by the next commit), and the end of a
// wake once the woken page, having started to load, stops loading.
class PageReports {
 public:
  explicit PageReports(browser::BrowserModel& model) : model_(model) {}

  void changed(browser::TabId tab, const browser::PageState& state);
  void committed(browser::TabId tab);
  void failed(browser::TabId tab, const pages::PageFailure& failure);
  void processEnded(browser::TabId tab);
  // The tab's page is gone: a wake it was loading for is forgotten.
  void forget(browser::TabId tab) { wakingLoads_.erase(tab); }

 private:
  browser::BrowserModel& model_;
  // Waking tabs whose woken page has started to load.
  std::set<browser::TabId> wakingLoads_;
};

}  // namespace velmora::window
