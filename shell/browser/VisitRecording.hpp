#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velmora::browser {

// Where a window's model records what its tabs' pages settle on: history's recorder, which the model
// holds without knowing the store.
class VisitRecording {
 public:
  virtual ~VisitRecording() = default;

  // A page's address settled in the tab: a navigation committed, or the address changed while no
  // load was in progress. `nestId` is the Nest whose list holds the tab.
  virtual void recordVisit(const std::string& url, std::uint64_t tabId, std::optional<std::string> nestId) = 0;
  // The tab's page state changed; most calls carry an unchanged title.
  virtual void recordTitle(const std::optional<std::string>& title, std::uint64_t tabId) = 0;
};

}  // namespace velmora::browser
