/*
 * Holds the reading behind one window's memory meter and decides whether the sidebar row carries
 * the rest offer. That decision depends on the reading, the last display and the panel's open
 * state, so each method that changes one of them ends by working the row out again. The spoken
 * texts are built from the same reading.
 */
#include "shell/memory/MemoryMeterModel.hpp"

namespace velmora::memory {

void MemoryMeterModel::update(const std::optional<MemoryFigures>& figures, int restingTabs) {
  std::optional<Reading> next;
  if (figures)
    next = Reading{figures->total,       figures->meter.used, figures->isEstimate, figures->meter.budget,
                   figures->meter.state, figures->meter.fill, restingTabs};
  reading.set(std::move(next));
  refreshRowOffer();
}

void MemoryMeterModel::showOffer(const RestOffers::Display& display) {
  display_ = display;
  refreshRowOffer();
}

void MemoryMeterModel::setPanelOpen(bool open) {
  isPanelOpen.set(open);
  refreshRowOffer();
}

void MemoryMeterModel::refreshRowOffer() {
  const auto& shown = reading.peek();
  // The row gives way to the notice and to the open panel, so the offer isn't shown twice.
  const bool showsRow = shown && shown->state != MeterState::under && !display_.showsNotice && !isPanelOpen.peek();
  rowOffer.set(showsRow ? display_.offer : std::nullopt);
}

std::string MemoryMeterModel::spokenValue() const {
  const auto& shown = reading.peek();
  if (!shown) return "Memory: no figure";
  std::string state = shown->state == MeterState::under  ? "under budget"
                      : shown->state == MeterState::near ? "near budget"
                                                         : "over budget";
  // Zero and negative counts share the first wording.
  std::string resting = shown->restingTabs < 1    ? "No tabs resting"
                        : shown->restingTabs == 1 ? "1 tab resting"
                                                  : std::to_string(shown->restingTabs) + " tabs resting";
  return "Memory: Velmora is using " + (shown->isEstimate ? "about " + shown->plainUsed : shown->plainUsed) + " of " +
         shown->budget + ", " + state + ". " + resting + ".";
}

std::string MemoryMeterModel::spokenLabel() const {
  std::string label = spokenValue();
  // Without a reading the value is "Memory: no figure", which lacks the full stop that the longer
  // sentence has; adding it gives "Memory: no figure. Show memory details".
  if (!label.ends_with('.')) label += '.';
  return label + (isPanelOpen.peek() ? " Hide memory details" : " Show memory details");
}

}  // namespace velmora::memory
