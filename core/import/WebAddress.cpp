#include "core/import/WebAddress.hpp"

#include "core/rules/text/Text.hpp"

namespace velmora_import {

bool is_web_address(std::string_view address) {
  using velmora_core::text::asciiEqualIgnoringCase;
  // "http" in any case, then "://" or "s://", with something after it.
  if (address.size() < 8 || !asciiEqualIgnoringCase(address.substr(0, 4), "http")) return false;
  const bool secure = address[4] == 's' || address[4] == 'S';
  const std::size_t rest = secure ? 5 : 4;
  return address.size() > rest + 3 && address.substr(rest, 3) == "://";
}

}  // namespace velmora_import
