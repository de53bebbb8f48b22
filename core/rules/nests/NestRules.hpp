#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interface/types/TabRecords.hpp"

// Rules for stepping between Nests, choosing the Nest shown after a delete and naming Nests.
namespace velmora_core::nests {

// The longest name, in Unicode scalar values, after cleaning.
inline constexpr std::size_t maxNameLength = 40;

// The Nest that "Next Nest" or "Previous Nest" shows; stepping wraps around at both ends.
std::optional<std::string> adjacent_nest(const std::vector<std::string>& ids, const std::optional<std::string>& current,
                                         velmora_interface::TabStep step);

// The Nest a window shows after `deleting` is deleted.
std::optional<std::string> nest_after_delete(const std::vector<std::string>& ids,
                                             const std::optional<std::string>& current, std::string_view deleting);

// A typed name trimmed of white space and cut to 40 characters; none when nothing remains.
// Shared by Nest names, folder names and the names of imported Nests.
std::optional<std::string> clean_name(std::string_view typed);

// The cleaned name, or none when nothing remains or another Nest already has it in any letter case.
std::optional<std::string> nest_name(std::string_view input, const std::vector<std::string>& others);

// The figure beside a Nest or a folder: "resting" when every tab rests, else the memory of the tabs
// that do not rest and have a known figure; none when there is nothing to show.
std::optional<std::string> tabs_figure(const std::vector<velmora_interface::NestTabUse>& tabs);

}  // namespace velmora_core::nests
