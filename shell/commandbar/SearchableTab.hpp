#pragma once

#include <cstdint>
#include <string>

#include "interface/types/TabRecords.hpp"

namespace velmora::commandbar {

// One open tab as the command bar's search sees it: field for field the core's tab entry.
struct SearchableTab {
  std::uint64_t id = 0;
  std::string title;  // the title the tab shows
  std::string url;    // the page's absolute address; empty without one
  bool hasPage = false;
  velmora_interface::TabRest rest = velmora_interface::TabRest::awake;
  std::uint64_t lastFront = 0;  // larger: in front more recently

  velmora_interface::TabEntry entry() const { return {id, title, url, hasPage, rest, lastFront}; }

  friend bool operator==(const SearchableTab&, const SearchableTab&) = default;
};

}  // namespace velmora::commandbar
