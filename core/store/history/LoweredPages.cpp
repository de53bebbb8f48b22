/*
 * Keeps the pages packed in a vector, with a map from item id to slot, so that a put or an erase
 * touches few entries. Both must leave each map entry naming the slot its page is in.
 */
#include "core/store/history/LoweredPages.hpp"

#include <functional>

#include "core/rules/command_bar/Site.hpp"
#include "core/rules/text/Text.hpp"

namespace velmora_store::history {

std::size_t LoweredPages::key_of(std::string_view url) {
  return std::hash<std::string_view>{}(url.substr(0, url.find('#')));
}

void LoweredPages::put(std::int64_t itemId, std::string_view title, std::string_view url) {
  LoweredPage page{itemId, velmora_core::text::toLower(title), velmora_core::text::toLower(url), key_of(url),
                   velmora_core::command_bar::site_of(url)};
  page.single_characters = velmora_core::history::single_character_matches(page.title, page.url);
  const auto [slot, added] = slotOf_.try_emplace(itemId, pages_.size());
  if (added) {
    pages_.push_back(std::move(page));
  } else {
    pages_[slot->second] = std::move(page);
  }
}

void LoweredPages::erase(std::int64_t itemId) {
  const auto found = slotOf_.find(itemId);
  if (found == slotOf_.end()) return;
  // The last page takes the freed slot; the order of the pages means nothing.
  const std::size_t slot = found->second;
  slotOf_.erase(found);
  // Erasing slot 1 of 4 moves page 3 there and maps its id to 1. When the erased page is itself
  // last, this is skipped, or its id would enter the map again.
  if (slot + 1 != pages_.size()) {
    pages_[slot] = std::move(pages_.back());
    slotOf_[pages_[slot].item_id] = slot;
  }
  pages_.pop_back();
}

}  // namespace velmora_store::history
