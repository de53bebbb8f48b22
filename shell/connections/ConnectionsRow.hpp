#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "interface/types/ConnectionRecords.hpp"

namespace velmora::connections {

// One connection as the Connections window lists it: the core's words, with the time of day.
struct ConnectionsEntry {
  std::int64_t id = 0;
  std::string time;
  velmora_interface::ConnectionRowWords words;
  // The time, ", ", then the words' spoken text.
  std::string label;
  friend bool operator==(const ConnectionsEntry&, const ConnectionsEntry&) = default;
};

// One row of the Connections window's list.
struct ConnectionsRow {
  struct Lead {
    std::string text;
    friend bool operator==(const Lead&, const Lead&) = default;
  };
  struct Notice {
    std::string text;
    friend bool operator==(const Notice&, const Notice&) = default;
  };
  struct Day {
    std::string name;
    friend bool operator==(const Day&, const Day&) = default;
  };
  struct Entry {
    ConnectionsEntry entry;
    bool isFirst = false;
    bool isLast = false;
    friend bool operator==(const Entry&, const Entry&) = default;
  };
  struct Empty {
    std::string title;
    std::optional<std::string> detail;
    friend bool operator==(const Empty&, const Empty&) = default;
  };
  struct Foot {
    std::string text;
    friend bool operator==(const Foot&, const Foot&) = default;
  };

  std::variant<Lead, Notice, Day, Entry, Empty, Foot> value;
  friend bool operator==(const ConnectionsRow&, const ConnectionsRow&) = default;
};

}  // namespace velmora::connections
