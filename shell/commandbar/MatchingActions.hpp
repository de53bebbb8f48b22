#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::commandbar {

// The positions in `names` of the action titles that match the typed query, best first, through the
// core's ranking. An index the core answers outside `names` is passed on; callers ignore it.
std::vector<std::size_t> matchingActions(std::string_view query, const std::vector<std::string>& names);

}  // namespace velmora::commandbar
