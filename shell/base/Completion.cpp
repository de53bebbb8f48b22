/*
 * Finishes the event and schedules its waiters.
 */
#include "shell/base/Completion.hpp"

#include <utility>

namespace velmora::base {

void Completion::finish() {
  if (state_->finished) return;
  state_->finished = true;
  // The list is emptied first, so the shared state keeps no resumption.
  auto waiters = std::exchange(state_->waiters, {});
  for (auto& waiter : waiters) detail::resumeOnContext(std::move(waiter));
}

}  // namespace velmora::base
