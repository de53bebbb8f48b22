/*
 * Copies an address in up to two forms, clearing first so nothing from an earlier copy stays
 * beside them.
 */
#include "shell/history/AddressClipboard.hpp"

#include "shell/base/AbsoluteAddress.hpp"

namespace velmora::history {

void copyAddress(const std::string& address, AddressClipboard& clipboard) {
  clipboard.clear();
  if (base::isAbsoluteAddress(address)) clipboard.writeUrl(address);
  clipboard.writeText(address);
}

}  // namespace velmora::history
