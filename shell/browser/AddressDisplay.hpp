#pragma once

#include <optional>
#include <string>

#include "interface/types/AddressRecords.hpp"

namespace velmora::browser {

enum class AddressMarker { secure, notSecure };

// How an address shows in the address field: an optional security marker, the host and the rest.
struct AddressDisplay {
  std::optional<AddressMarker> marker;
  std::string host;
  std::string rest;

  // From the core's answer: unmarked gives no marker, secure and notSecure their own marker.
  static AddressDisplay fromParts(const velmora_interface::AddressParts& parts);
  // The core's display of an absolute address string.
  static AddressDisplay of(const std::string& url, bool provisional, bool onlySecureContent);

  friend bool operator==(const AddressDisplay&, const AddressDisplay&) = default;
};

}  // namespace velmora::browser
