/*
 * Combines a memory sample, a rest offer and the window's display state into the content of the
 * budget notice, replacing that content whole on each update. The title and the offer sentence are
 * worded from the content on request, so both are empty strings while nothing shows.
 */
#include "shell/memory/BudgetNoticeModel.hpp"

namespace velmora::memory {

void BudgetNoticeModel::update(const std::optional<MemoryFigures>& figures,
                               const std::optional<RestOfferFigures>& offer, bool showsNotice, PanelOpen panel) {
  std::optional<Content> next;
  if (showsNotice && panel == PanelOpen::no && figures && offer && figures->meter.state != MeterState::under) {
    next = Content{figures->meter.state, figures->total, figures->meter.budget, *offer};
  }
  // Setting nothing here is also how a notice already showing goes away.
  content.set(std::move(next));
}

std::string BudgetNoticeModel::title() const {
  const auto& shown = content.get();
  if (!shown) return "";
  return stateWords(shown->state);
}

std::string BudgetNoticeModel::restLine(std::size_t count) {
  if (count == 1) return "The tab you used least can rest.";
  return "The " + std::to_string(count) + " tabs you used least can rest.";
}

std::string BudgetNoticeModel::offerLine() const {
  const auto& shown = content.get();
  if (!shown) return "";
  const std::size_t count = shown->offer.tabs.size();
  return restLine(count) + " " + (count == 1 ? "It wakes when you open it." : "Each one wakes when you open it.");
}

}  // namespace velmora::memory
