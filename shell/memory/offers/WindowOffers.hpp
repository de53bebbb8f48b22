#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "shell/base/Lifetime.hpp"
#include "shell/browser/Tab.hpp"
#include "shell/memory/RestOffers.hpp"
#include "shell/memory/offers/OfferWindow.hpp"

namespace velmora::memory {

// The rest offers' way to the open browser windows, asked afresh at every use: the candidates of
// every window, rests one tab at a time in the window holding each tab, the display shown in every
// window, and each sample handed to every window. Main thread only; rests that end after it is
// gone answer nothing.
class WindowOffers {
 public:
  using Windows = std::function<std::vector<OfferWindow*>()>;

  explicit WindowOffers(Windows windows) : windows_(std::move(windows)) {}
  WindowOffers(const WindowOffers&) = delete;
  WindowOffers& operator=(const WindowOffers&) = delete;

  // The three ways in for `RestOffers`, and its `findRest`.
  RestOffers::Gather gather();
  RestOffers::RestTabs restTabs();
  RestOffers::Show show();
  RestOffers::FindRest findRest();

  // The tab with that id in the first window whose model holds it.
  browser::TabRef tab(browser::TabId id) const;
  // After a sample: every window gets the figures and the resting count, then the display.
  void distribute(const std::optional<MemoryFigures>& figures, const RestOffers::Display& display);

 private:
  struct Run;
  OfferWindow* holder(browser::TabId id) const;
  void restNext(std::shared_ptr<Run> run);

  Windows windows_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::memory
