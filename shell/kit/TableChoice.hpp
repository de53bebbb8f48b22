#pragma once

#include <cstddef>
#include <optional>

#include "shell/kit/HistoryTableView.hpp"

namespace velmora::kit {

// Moves the chosen look in a table from row `from` to row `to` (either may be none) through the row
// widgets of type `RowView` (their `setChosen`), then scrolls the newly chosen row into view. A
// group's first row brings its heading with it: `headingAbove(row)` says whether the row above
// `row` is one.
template <typename RowView, typename HeadingAbove>
void moveTableChoice(HistoryTableView& table, std::optional<std::size_t> from, std::optional<std::size_t> to,
                     HeadingAbove headingAbove) {
  if (from) {
    if (auto* shown = dynamic_cast<RowView*>(table.rowWidget(*from))) shown->setChosen(false);
  }
  if (!to || *to >= table.numberOfRows()) return;
  if (auto* chosen = dynamic_cast<RowView*>(table.rowWidget(*to))) chosen->setChosen(true);
  if (*to > 0 && headingAbove(*to)) table.scrollRowToVisible(*to - 1);
  table.scrollRowToVisible(*to);
}

}  // namespace velmora::kit
