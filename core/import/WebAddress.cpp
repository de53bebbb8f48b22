#include "core/import/WebAddress.hpp"

#include "core/rules/text/Text.hpp"

namespace velmora_import {

bool is_web_address(std::string_view address) {
  using velmora_core::text::asciiEqualIgnoringCase;
  if (address.size() > 7 && asciiEqualIgnoringCase(address.substr(0, 7), "http://")) return true;
  return address.size() > 8 && asciiEqualIgnoringCase(address.substr(0, 8), "https://");
}

}  // namespace velmora_import
