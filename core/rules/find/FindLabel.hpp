#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The find bar's label: which match is selected out of how many, none, or too many to count.
namespace velmora_core::find {

// The most matches the shell counts in a page.
inline constexpr std::uint32_t kCountLimit = 1000;

std::uint32_t find_count_limit();

// Nothing when no label is shown.
std::optional<std::string> find_label(bool found, std::optional<std::uint32_t> place, std::uint32_t total,
                                      bool overLimit);

}  // namespace velmora_core::find
