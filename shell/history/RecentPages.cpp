/*
 * Keeps the recent-pages list in step with the store and with changes made between reads. start()
 * hooks load() to the edits' generation; apply() changes the list at once and, while a read runs,
 * also notes the change so that load() can replay it on the answer. After a read finds the store
 * closed, apply() does nothing.
 */
#include "shell/history/RecentPages.hpp"

#include <cmath>

#include "shell/base/Log.hpp"
#include "shell/interface/CoreOperations.hpp"

namespace velmora::history {

std::vector<RecentPage> RecentPages::applied(std::vector<RecentPage> list, const Change& change) {
  if (const auto* visit = std::get_if<Visit>(&change)) return core::historyRecentAfterVisit(list, visit->url);
  const auto& title = std::get<Title>(change);
  return core::historyRecentAfterTitle(list, title.url, title.title);
}

void RecentPages::start() {
  if (edits_ && !follower_) {
    // The tracker runs once at once (reading the generation) and again after every change.
    follower_ = std::make_unique<base::Tracker>([this, first = true]() mutable {
      (void)edits_->generation.get();
      // The first run only registers the read of the generation; without the flag, start() would
      // load twice.
      if (first) {
        first = false;
        return;
      }
      base::spawn(load(), lifetime_);
    });
  }
  base::spawn(load(), lifetime_);
}

base::Task<void> RecentPages::load() {
  const std::int64_t number = ++loads_;
  changesDuringLoad_.emplace();
  const auto start = clock_.continuous();
  auto answer = co_await reader_.recentPages();
  // A newer load has taken over, and the noted changes now belong to it, so this check comes
  // before they are touched.
  if (number != loads_) co_return;
  std::vector<Change> noted = changesDuringLoad_ ? std::move(*changesDuringLoad_) : std::vector<Change>{};
  changesDuringLoad_.reset();
  if (answer) {
    std::vector<RecentPage> list = std::move(*answer);
    for (const auto& change : noted) list = applied(std::move(list), change);
    const auto count = list.size();
    pages.set(std::move(list));
    const std::chrono::duration<double, std::milli> elapsed = clock_.continuous() - start;
    log::history.info("history: {} recent pages in {} ms", count, std::lround(elapsed.count()));
    co_return;
  }
  if (answer.error().isClosed()) {
    isClosed_ = true;
    pages.set({});
    co_return;
  }
  // A failed read keeps the list already shown instead of emptying it.
  std::vector<RecentPage> list = pages.peek();
  for (const auto& change : noted) list = applied(std::move(list), change);
  pages.set(std::move(list));
  log::history.error("history: recent pages didn't load: {}", answer.error().text());
}

void RecentPages::apply(const Change& change) {
  if (isClosed_) return;
  if (changesDuringLoad_) changesDuringLoad_->push_back(change);
  pages.set(applied(pages.peek(), change));
}

}  // namespace velmora::history
