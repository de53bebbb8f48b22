#pragma once

#include <optional>
#include <string>

#include "shell/base/Observable.hpp"
#include "shell/memory/MemoryFigures.hpp"
#include "shell/memory/RestOffers.hpp"

namespace velmora::memory {

// What one window's memory meter shows, and the offer its sidebar row shows. Main thread only.
class MemoryMeterModel {
 public:
  struct Reading {
    std::string used;
    std::string plainUsed;
    bool isEstimate = false;
    std::string budget;
    MeterState state = MeterState::under;
    double fill = 0;
    int restingTabs = 0;
    bool operator==(const Reading&) const = default;
  };

  base::Observable<std::optional<Reading>> reading;
  base::Observable<std::optional<RestOfferFigures>> rowOffer;
  base::Observable<bool> isPanelOpen{false};

  void update(const std::optional<MemoryFigures>& figures, int restingTabs);
  // The display the window applied last.
  void showOffer(const RestOffers::Display& display);
  void setPanelOpen(bool open);
  void refreshRowOffer();

  // The meter's words for assistive technologies.
  std::string spokenValue() const;
  std::string spokenLabel() const;

 private:
  RestOffers::Display display_;
};

}  // namespace velmora::memory
