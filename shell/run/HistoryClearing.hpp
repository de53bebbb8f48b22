#pragma once

#include <functional>

#include "shell/history/HistoryEdits.hpp"
#include "shell/sessions/ClosedItems.hpp"

namespace velmora::run {

// Clearing stored history also forgets the recently closed tabs and windows, so nothing cleared
// can be reopened; `changed` runs afterwards (the reopen command's state follows the list). A
// failed clear keeps them. The closed items must outlive the edits' use of the hook.
void forgetClosedItemsOnHistoryClear(history::HistoryEdits& edits, sessions::ClosedItems& closed,
                                     std::function<void()> changed);

}  // namespace velmora::run
