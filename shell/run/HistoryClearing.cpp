/*
 * Fills the edits' one `onClear` hook, replacing what it held; an empty `changed` is allowed and
 * skipped.
 */
#include "shell/run/HistoryClearing.hpp"

#include <utility>

namespace velmora::run {

void forgetClosedItemsOnHistoryClear(history::HistoryEdits& edits, sessions::ClosedItems& closed,
                                     std::function<void()> changed) {
  edits.onClear = [&closed, changed = std::move(changed)] {
    closed.clear();
    if (changed) changed();
  };
}

}  // namespace velmora::run
