/*
 * Gathers the unset names in list order before throwing, so owner X with hooks a and c unset reads
 * "X: required hooks unset: a, c".
 */
#include "shell/base/RequiredHooks.hpp"

#include <stdexcept>
#include <string>

namespace velmora::base {

void requireHooks(std::string_view owner, std::initializer_list<std::pair<std::string_view, bool>> hooks) {
  std::string unset;
  for (const auto& [name, isSet] : hooks) {
    if (isSet) continue;
    if (!unset.empty()) unset += ", ";
    unset += name;
  }
  if (unset.empty()) return;
  throw std::invalid_argument(std::string(owner) + ": required hooks unset: " + unset);
}

}  // namespace velmora::base
