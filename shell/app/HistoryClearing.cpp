/*
 * Has a history clear also empty the closed items, then calls `changed` if one was given; `closed`
 * must outlive that callback.
 */
#include "shell/app/HistoryClearing.hpp"

#include <utility>

namespace velmora::app {

void forgetClosedItemsOnHistoryClear(history::HistoryEdits& edits, sessions::ClosedItems& closed,
                                     std::function<void()> changed) {
  edits.onClear = [&closed, changed = std::move(changed)] {
    closed.clear();
    if (changed) changed();
  };
}

}  // namespace velmora::app
