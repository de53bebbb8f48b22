#pragma once

#include <functional>
#include <optional>

#include "shell/browser/BrowserModel.hpp"
#include "shell/memory/MemoryFigures.hpp"
#include "shell/memory/RestOffers.hpp"

namespace velmora::memory {

// A browser window as the memory engine reaches it: its tab model (whose tabs' pages answer the
// media question), its rests, and what it shows of each sample and of the rest offers. Main
// thread only.
class OfferWindow {
 public:
  virtual ~OfferWindow() = default;

  virtual browser::BrowserModel& model() = 0;
  // Rests the tab (`unlessActive`: only while it has a live page, is awake and is not in front)
  // and answers exactly once whether it rested; a window that goes first answers false, a turn
  // later.
  virtual void rest(browser::TabId tab, browser::RestWhen when, std::function<void(bool rested)> done) = 0;
  // The sample's figures and the resting tabs of every window, before the display.
  virtual void takeSample(const std::optional<MemoryFigures>& figures, int restingTabs) = 0;
  virtual void showOffer(const RestOffers::Display& display) = 0;
};

}  // namespace velmora::memory
