/*
 * Turns the open browser windows into the callbacks that `RestOffers` works with. Each callback
 * captures `this` and asks `windows_` for the list when it runs, not when it is made, so windows
 * opened or closed in between are taken into account. A run of rests keeps its list, position and
 * count in a shared `Run`: `restNext` starts one rest, and that rest's answer calls `restNext`
 * again until the list is used up.
 */
#include "shell/memory/offers/WindowOffers.hpp"

#include "shell/memory/offers/OfferCandidates.hpp"

namespace velmora::memory {

// Shared by the callbacks of one run, since a rest may answer long after `restTabs`' callback has
// returned. While a rest is waiting, `next` already points past its tab.
struct WindowOffers::Run {
  std::vector<std::uint64_t> tabs;
  std::size_t next = 0;
  std::size_t rested = 0;
  std::function<void(std::size_t)> done;
};

RestOffers::Gather WindowOffers::gather() {
  return [this](RestOffers::AskWhich which, std::function<void(std::vector<OfferCandidate>)> done) {
    gatherCandidates(windows_(), std::move(which), std::move(done));
  };
}

RestOffers::RestTabs WindowOffers::restTabs() {
  return [this](std::vector<std::uint64_t> tabs, std::function<void(std::size_t)> done) {
    restNext(std::make_shared<Run>(Run{std::move(tabs), 0, 0, std::move(done)}));
  };
}

RestOffers::Show WindowOffers::show() {
  return [this](const RestOffers::Display& display) {
    for (OfferWindow* window : windows_()) window->showOffer(display);
  };
}

RestOffers::FindRest WindowOffers::findRest() {
  return [this](std::uint64_t tab) -> std::optional<RestOffers::Work> {
    if (holder(tab) == nullptr) return std::nullopt;
    // The window is looked up again when the work starts: it may have gone in between.
    return [this, tab, alive = lifetime_.token()](std::function<void(std::size_t)> done) {
      // The token must be tested first: `holder` reads `windows_` through `this`, which is gone
      // once the token has expired.
      OfferWindow* window = alive.expired() ? nullptr : holder(tab);
      if (window == nullptr) {
        done(0);
        return;
      }
      window->rest(tab, browser::RestWhen::always, [done = std::move(done)](bool rested) { done(rested ? 1 : 0); });
    };
  };
}

browser::TabRef WindowOffers::tab(browser::TabId id) const {
  for (OfferWindow* window : windows_())
    if (auto found = window->model().tab(id)) return found;
  return nullptr;
}

OfferWindow* WindowOffers::holder(browser::TabId id) const {
  for (OfferWindow* window : windows_())
    if (window->model().tab(id)) return window;
  return nullptr;
}

void WindowOffers::restNext(std::shared_ptr<Run> run) {
  // One tab at a time, each in the window that holds it when its turn comes; a tab no window
  // holds any more is passed over.
  while (run->next < run->tabs.size()) {
    const auto id = run->tabs[run->next++];
    OfferWindow* window = holder(id);
    if (window == nullptr) continue;
    window->rest(id, browser::RestWhen::unlessActive, [this, run, alive = lifetime_.token()](bool rested) {
      if (alive.expired()) return;
      if (rested) ++run->rested;
      restNext(run);
    });
    return;
  }
  // An empty list, or one whose tabs are all gone, comes straight here and answers 0 before the
  // caller's call returns.
  auto done = std::move(run->done);
  done(run->rested);
}

void WindowOffers::distribute(const std::optional<MemoryFigures>& figures, const RestOffers::Display& display) {
  // One list serves both the count and the loop, so each window is told the same total.
  const auto windows = windows_();
  const int resting = restingTabCount(windows);
  for (OfferWindow* window : windows) {
    window->takeSample(figures, resting);
    window->showOffer(display);
  }
}

}  // namespace velmora::memory
