#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interface/types/TabRecords.hpp"

// The rows the sidebar shows for one Nest's list, and folder names.
namespace velmora_core::folders {

// A row per folder and loose tab; a folder's tabs indented under it when it is open, and only the
// active tab under a closed folder.
std::vector<velmora_interface::ShownRow> shown_rows(const std::vector<velmora_interface::ListEntry>& entries,
                                                    const std::optional<std::uint64_t>& active);

// The tab ids of those rows, in order.
std::vector<std::uint64_t> shown_tabs(const std::vector<velmora_interface::ListEntry>& entries,
                                      const std::optional<std::uint64_t>& active);

// The cleaned typed name, or the current one when nothing remains.
std::string folder_name(std::string_view input, std::string_view current);

}  // namespace velmora_core::folders
