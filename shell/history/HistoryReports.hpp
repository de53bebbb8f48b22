#pragma once

#include <cstdint>
#include <string>

#include "shell/browser/VisitRecording.hpp"

namespace velmora::history {

// What history is told about a window's tabs: addresses that settled and titles (by the window's
// model), tabs restored from the saved session, and tabs that went away. The recorder implements
// it; the window holds it without knowing the store.
class HistoryReports : public browser::VisitRecording {
 public:
  // A tab restored from the saved session with this address and title: loading it records nothing.
  virtual void seed(std::uint64_t tabId, const std::string& url, const std::string& title) = 0;
  // The tab closed, or its page went away: its next address counts as a new visit.
  virtual void forget(std::uint64_t tabId) = 0;
};

}  // namespace velmora::history
