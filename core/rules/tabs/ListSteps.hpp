#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "interface/types/TabRecords.hpp"

// Stepping through an ordered list of ids, shared by tabs and Nests.
namespace velmora_core::tabs {

// The first position of `id`, if it occurs.
template <class T, class U>
std::optional<std::size_t> firstIndex(const std::vector<T>& items, const U& id) {
  const auto found = std::find(items.begin(), items.end(), id);
  if (found == items.end()) return std::nullopt;
  return static_cast<std::size_t>(found - items.begin());
}

// The next or previous element after `current`, wrapping at both ends; from no current element (or
// one not in the list) next gives the first element and previous the last.
template <class T>
std::optional<T> wrappedStep(const std::vector<T>& items, const std::optional<T>& current,
                             velmora_interface::TabStep step) {
  const std::size_t n = items.size();
  if (n == 0) return std::nullopt;
  const bool forward = step == velmora_interface::TabStep::next;
  const auto at = current ? firstIndex(items, *current) : std::nullopt;
  if (!at) return forward ? items.front() : items.back();
  return forward ? items[(*at + 1) % n] : items[(*at + n - 1) % n];
}

// What takes the place of the element at `at` when it leaves: the one after it, else the one
// before it, else none.
template <class T>
std::optional<T> neighbourOf(const std::vector<T>& items, std::size_t at) {
  if (at + 1 < items.size()) return items[at + 1];
  if (at > 0 && at - 1 < items.size()) return items[at - 1];
  return std::nullopt;
}

}  // namespace velmora_core::tabs
