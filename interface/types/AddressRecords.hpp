/*
 * Declares value types for a split address, a resolved address, search engines and command text,
 * and describes each to the wire code through a macro placed after it. Where a result has several
 * forms, a struct wraps a variant whose order gives the case index on the wire.
 */
#pragma once

#include "interface/wire/Describe.hpp"

namespace velmora_interface {

VELMORA_ENUM(AddressSecurity, unmarked, secure, notSecure)

struct AddressParts {
  AddressSecurity security{};
  std::string host{};
  std::string rest{};
  friend bool operator==(const AddressParts&, const AddressParts&) = default;
};
VELMORA_RECORD(AddressParts, security, host, rest)

struct ResolvedAddress {
  struct Load {
    std::string url;
    friend bool operator==(const Load&, const Load&) = default;
  };
  struct NotAnAddress {
    friend bool operator==(const NotAnAddress&, const NotAnAddress&) = default;
  };
  // Load is case 1 and brings a url; NotAnAddress is case 2 and has no fields. Reordering them
  // changes the encoded index.
  std::variant<Load, NotAnAddress> value;
  friend bool operator==(const ResolvedAddress&, const ResolvedAddress&) = default;
};
VELMORA_RECORD(ResolvedAddress::Load, url)
VELMORA_EMPTY_RECORD(ResolvedAddress::NotAnAddress)
VELMORA_CHOICE(ResolvedAddress)

VELMORA_ENUM(SearchEngine, google, bing, braveSearch, duckDuckGo, ecosia, startpage)

struct SearchEngineInfo {
  SearchEngine engine{};
  std::string id{};
  std::string name{};
  friend bool operator==(const SearchEngineInfo&, const SearchEngineInfo&) = default;
};
VELMORA_RECORD(SearchEngineInfo, engine, id, name)

struct CommandText {
  struct Empty {
    friend bool operator==(const Empty&, const Empty&) = default;
  };
  struct Address {
    std::string url;
    friend bool operator==(const Address&, const Address&) = default;
  };
  struct Search {
    std::string url;
    friend bool operator==(const Search&, const Search&) = default;
  };
  // Address and Search both hold just a url, so on the wire only the index, 2 or 3, tells them
  // apart.
  std::variant<Empty, Address, Search> value;
  friend bool operator==(const CommandText&, const CommandText&) = default;
};
VELMORA_EMPTY_RECORD(CommandText::Empty)
VELMORA_RECORD(CommandText::Address, url)
VELMORA_RECORD(CommandText::Search, url)
VELMORA_CHOICE(CommandText)

}  // namespace velmora_interface
