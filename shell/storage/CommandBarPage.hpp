#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "interface/types/HistoryRecords.hpp"

namespace velmora::storage {

// A page the command bar offers from history: an absolute address and its title.
struct CommandBarPage {
  std::string url;
  std::string title;

  // The hits as pages in their order; a hit whose address does not parse as an absolute address
  // is left out. Visit counts and times are not carried over.
  static std::vector<CommandBarPage> fromHits(const std::vector<velmora_interface::HistoryHit>& hits);

  friend bool operator==(const CommandBarPage&, const CommandBarPage&) = default;
};

}  // namespace velmora::storage
