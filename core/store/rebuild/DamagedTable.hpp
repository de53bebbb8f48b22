#pragma once

#include <cstdint>
#include <string>

namespace velmora_store::rebuild {

// A table that lost rows when a damaged database was rebuilt: rows that could not be read, or that
// named a row that could not. `kept_rows` is how many of its rows the new database holds;
// `unreadable` whether rows of the table itself could not be read.
struct DamagedTable {
  std::string name;
  std::uint64_t kept_rows = 0;
  bool unreadable = false;
  friend bool operator==(const DamagedTable&, const DamagedTable&) = default;
};

}  // namespace velmora_store::rebuild
