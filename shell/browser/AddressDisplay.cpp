/*
 * Turns an address into the marker, host and rest that the shell shows: of() asks the core for the
 * parts and passes them to fromParts(), which maps the security value to an optional marker and
 * copies both strings.
 */
#include "shell/browser/AddressDisplay.hpp"

#include "shell/interface/CoreOperations.hpp"

namespace velmora::browser {

AddressDisplay AddressDisplay::fromParts(const velmora_interface::AddressParts& parts) {
  AddressDisplay display;
  switch (parts.security) {
    case velmora_interface::AddressSecurity::unmarked:
      break;
    case velmora_interface::AddressSecurity::secure:
      display.marker = AddressMarker::secure;
      break;
    case velmora_interface::AddressSecurity::notSecure:
      display.marker = AddressMarker::notSecure;
      break;
  }
  display.host = parts.host;
  display.rest = parts.rest;
  return display;
}

AddressDisplay AddressDisplay::of(const std::string& url, bool provisional, bool onlySecureContent) {
  return fromParts(velmora::core::displayAddress(url, provisional, onlySecureContent));
}

}  // namespace velmora::browser
