/*
 * Keeps the newest item at the front of a vector, so reopening takes from the front and trimming
 * cuts the back.
 */
#include "shell/sessions/ClosedItems.hpp"

#include <utility>

namespace velmora::sessions {

void ClosedItems::push(Item item) {
  items_.insert(items_.begin(), std::move(item));
  // A push onto 20 items makes 21, and the one at index 20, the oldest, goes.
  if (items_.size() > limit) items_.erase(items_.begin() + limit, items_.end());
}

std::optional<ClosedItems::Item> ClosedItems::takeNewest() {
  if (items_.empty()) return std::nullopt;
  Item newest = std::move(items_.front());
  items_.erase(items_.begin());
  return newest;
}

std::string_view ClosedItems::reopenTitle() const {
  if (!items_.empty() && std::holds_alternative<velmora_interface::SessionWindowRecord>(items_.front())) {
    return "Reopen closed window";
  }
  return "Reopen closed tab";
}

}  // namespace velmora::sessions
