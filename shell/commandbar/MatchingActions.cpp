/*
 * Copies the core's ranked indexes into std::size_t values in the order answered, with no range
 * check of its own.
 */
#include "shell/commandbar/MatchingActions.hpp"

#include "shell/interface/CoreOperations.hpp"

namespace velmora::commandbar {

std::vector<std::size_t> matchingActions(std::string_view query, const std::vector<std::string>& names) {
  const auto found = core::searchActions(query, names);
  return std::vector<std::size_t>(found.begin(), found.end());
}

}  // namespace velmora::commandbar
