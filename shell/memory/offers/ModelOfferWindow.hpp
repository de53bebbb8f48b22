#pragma once

#include <functional>
#include <optional>

#include "shell/base/Lifetime.hpp"
#include "shell/base/Observable.hpp"
#include "shell/base/Task.hpp"
#include "shell/memory/MemoryMeterModel.hpp"
#include "shell/memory/offers/OfferWindow.hpp"

namespace velmora::memory {

// One browser window's memory state: the latest figures and resting count the sampler handed it,
// its meter, and the rest offers' display it holds for its views (notice, sidebar row, panel).
// Rests run through the window's own rest, which writes the window's rest line. Lives no longer
// than its window; a rest still running when it goes answers false a turn later.
class ModelOfferWindow final : public OfferWindow {
 public:
  using Rest = std::function<base::Task<bool>(browser::TabId, browser::RestWhen)>;

  ModelOfferWindow(browser::BrowserModel& model, Rest rest) : model_(model), rest_(std::move(rest)) {}

  browser::BrowserModel& model() override { return model_; }
  void rest(browser::TabId tab, browser::RestWhen when, std::function<void(bool rested)> done) override;
  void takeSample(const std::optional<MemoryFigures>& figures, int restingTabs) override;
  void showOffer(const RestOffers::Display& display) override;

  const std::optional<MemoryFigures>& figures() const { return figures_; }
  int restingTabs() const { return restingTabs_; }

  MemoryMeterModel meter;
  // Told after each display the window applies (the notice, the memory panel and the command bar follow).
  std::function<void(const RestOffers::Display&)> onShowOffer = [](const RestOffers::Display&) {};
  // The display the window shows; its views follow it.
  base::Observable<RestOffers::Display> offer;

 private:
  browser::BrowserModel& model_;
  Rest rest_;
  std::optional<MemoryFigures> figures_;
  int restingTabs_ = 0;
  base::Lifetime lifetime_;
};

}  // namespace velmora::memory
