#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velmora::history {

// What the browser window tells history about its tabs: addresses that settled, titles, tabs
// restored from the saved session, and tabs that went away. The recorder implements it; the window
// holds it without knowing the store.
class HistoryReports {
 public:
  virtual ~HistoryReports() = default;

  // A page's address settled in the tab: a navigation committed, or the address changed while no
  // load was in progress. `nestId` is the Nest whose list holds the tab.
  virtual void recordVisit(const std::string& url, std::uint64_t tabId, std::optional<std::string> nestId) = 0;
  // The tab's page state changed; most calls carry an unchanged title.
  virtual void recordTitle(const std::optional<std::string>& title, std::uint64_t tabId) = 0;
  // A tab restored from the saved session with this address and title: loading it records nothing.
  virtual void seed(std::uint64_t tabId, const std::string& url, const std::string& title) = 0;
  // The tab closed, or its page went away: its next address counts as a new visit.
  virtual void forget(std::uint64_t tabId) = 0;
};

}  // namespace velmora::history
