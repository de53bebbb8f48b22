/*
 * Trims an address in two steps; the scheme goes first, so its slashes don't count in the
 * final-slash test.
 */
#include "shell/storage/ShortAddress.hpp"

namespace velmora {

std::string shortAddress(std::string_view address) {
  if (const auto scheme = address.find("://"); scheme != std::string_view::npos) address.remove_prefix(scheme + 3);
  if (address.ends_with('/') && address.find('/') == address.size() - 1) address.remove_suffix(1);
  return std::string(address);
}

}  // namespace velmora
