/*
 * Folds visits, in whatever order they arrive, into one count and latest time per page.
 */
#include "core/store/history/VisitTotals.hpp"

#include <algorithm>
#include <limits>

namespace velmora_store::history {

void VisitTotals::add(std::int64_t itemId, std::int64_t visitedAtMs) {
  // A new page starts at zero because the increment below counts its first visit too.
  PageTotals& totals = byItem_.try_emplace(itemId, PageTotals{0, visitedAtMs}).first->second;
  if (totals.visits < std::numeric_limits<std::uint32_t>::max()) ++totals.visits;
  totals.last_visit_ms = std::max(totals.last_visit_ms, visitedAtMs);
}

const PageTotals* VisitTotals::find(std::int64_t itemId) const {
  const auto found = byItem_.find(itemId);
  return found == byItem_.end() ? nullptr : &found->second;
}

}  // namespace velmora_store::history
