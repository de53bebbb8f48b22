#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "interface/types/AddressRecords.hpp"

namespace velmora::commandbar {

// What typed text means: an address to open, a search engine's results address, or nothing.
struct TypedText {
  struct Address {
    std::string url;
    friend bool operator==(const Address&, const Address&) = default;
  };
  struct Search {
    std::string url;
    friend bool operator==(const Search&, const Search&) = default;
  };
  struct Empty {
    friend bool operator==(const Empty&, const Empty&) = default;
  };
  std::variant<Address, Search, Empty> value = Empty{};

  // Classifies the text as typed (not trimmed) through the core's rules with the given engine.
  // An answer whose address does not parse as an absolute address counts as nothing.
  static TypedText classify(std::string_view text, velmora_interface::SearchEngine engine);

  bool isEmpty() const { return std::holds_alternative<Empty>(value); }

  friend bool operator==(const TypedText&, const TypedText&) = default;
};

}  // namespace velmora::commandbar
