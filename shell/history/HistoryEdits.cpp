/*
 * Passes each edit to the store and, when it succeeds, raises the generation that tells readers to
 * load again. A failed edit leaves the generation alone, so nobody reloads for it.
 */
#include "shell/history/HistoryEdits.hpp"

#include <cmath>

#include "shell/base/Log.hpp"

namespace velmora::history {

long HistoryEdits::elapsedMilliseconds(std::chrono::nanoseconds start) const {
  const std::chrono::duration<double, std::milli> elapsed = clock_.continuous() - start;
  return std::lround(elapsed.count());
}

base::Task<void> HistoryEdits::prune(StorageDate cutoff) {
  const auto start = clock_.continuous();
  const auto pruned = co_await reader_.pruneHistory(cutoff);
  if (!pruned) {
    // A store that never opened is no news: the launch already said so.
    if (!pruned.error().isClosed()) log::history.error("history: pruning failed: {}", pruned.error().text());
    co_return;
  }
  // Pruning nothing changes no list, so readers are spared a reload.
  if (*pruned > 0) generation.set(generation.peek() + 1);
  log::history.info("history: pruned {} visits in {} ms", *pruned, elapsedMilliseconds(start));
}

base::Task<StorageAnswer<void>> HistoryEdits::clear(std::optional<StorageDate> from) {
  const auto start = clock_.continuous();
  const auto cleared = co_await reader_.clearHistory(from);
  if (!cleared) {
    log::history.error("history: clearing failed: {}", cleared.error().text());
    co_return std::unexpected(cleared.error());
  }
  // Raised even when 0 visits went, unlike in pruning, and before the callback runs, so the
  // callback already finds the new generation.
  generation.set(generation.peek() + 1);
  if (onClear) onClear();
  log::history.info("history: cleared {} visits in {} ms", *cleared, elapsedMilliseconds(start));
  co_return StorageAnswer<void>{};
}

// The address is taken by value because the coroutine can suspend, and a reference could outlive
// the caller's string.
base::Task<StorageAnswer<void>> HistoryEdits::remove(std::string url) {
  const auto removed = co_await reader_.removeHistoryItem(std::move(url));
  if (!removed) {
    log::history.error("history: a page wasn't removed: {}", removed.error().text());
    co_return std::unexpected(removed.error());
  }
  generation.set(generation.peek() + 1);
  // The address is the user's own and stays out of the log.
  log::history.info("history: removed a page");
  co_return StorageAnswer<void>{};
}

}  // namespace velmora::history
