#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "interface/types/SessionRecords.hpp"
#include "shell/sessions/ClosedTab.hpp"

namespace velmora::sessions {

// The application's recently closed tabs and windows, newest first, at most 20; one for the whole
// run, never stored. Main thread only.
class ClosedItems {
 public:
  // A closed tab, or a closed window with everything it showed.
  using Item = std::variant<ClosedTab, velmora_interface::SessionWindowRecord>;

  static constexpr std::size_t limit = 20;

  // Keeps a newly closed item in front; the oldest goes when there are more than 20.
  void push(Item item);
  // Takes the newest item out, to reopen it.
  std::optional<Item> takeNewest();
  // Forgets every item: what was closed is part of the history the user cleared.
  void clear() { items_.clear(); }

  const std::vector<Item>& items() const { return items_; }
  bool empty() const { return items_.empty(); }

  // The reopen command's title: "Reopen closed window" when the newest item is a window,
  // "Reopen closed tab" otherwise (also when the list is empty).
  std::string_view reopenTitle() const;

 private:
  std::vector<Item> items_;
};

}  // namespace velmora::sessions
