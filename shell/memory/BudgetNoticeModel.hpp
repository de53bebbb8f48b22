#pragma once

#include <optional>
#include <string>

#include "shell/base/Observable.hpp"
#include "shell/memory/MemoryFigures.hpp"
#include "shell/memory/RestOffers.hpp"

namespace velmora::memory {

// Whether one of the window's floating panels (memory or downloads) is open; the notice steps
// aside while one is.
enum class PanelOpen { no, yes };

// What one window's near-budget notice shows: nothing, or the state, the figure against the budget
// and the offer to rest the tabs used least. Main thread only.
class BudgetNoticeModel {
 public:
  struct Content {
    MeterState state = MeterState::near;
    std::string used;
    std::string budget;
    RestOfferFigures offer;
    bool operator==(const Content&) const = default;
  };

  base::Observable<std::optional<Content>> content;

  // Content only when the display lets the notice show, no panel is open, and a sample above
  // "under" and an offer exist.
  void update(const std::optional<MemoryFigures>& figures, const std::optional<RestOfferFigures>& offer,
              bool showsNotice, PanelOpen panel);

  std::string title() const;
  std::string offerLine() const;
  // "The tab you used least can rest." / "The 3 tabs you used least can rest."
  static std::string restLine(std::size_t count);
};

}  // namespace velmora::memory
