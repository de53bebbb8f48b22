/*
 * Plain values handed out by the store when the connection log is read: one row per connection,
 * and a page of rows with a mark for a cut list.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "interface/types/ConnectionRecords.hpp"

namespace velmora_store::connections {

// A row's outcome and state are the interface's own values.
using Failure = velmora_interface::ConnectionFailure;
using Outcome = velmora_interface::ConnectionOutcome;
using State = velmora_interface::ConnectionState;

struct ConnectionRow {
  std::int64_t id = 0;
  std::string kind;
  std::string host;
  std::int64_t started_ms = 0;
  // Empty while the connection runs, and also for one marked unfinished.
  std::optional<std::int64_t> ended_ms;
  State state;
  std::optional<std::int64_t> sent;
  std::optional<std::int64_t> received;
  friend bool operator==(const ConnectionRow&, const ConnectionRow&) = default;
};

struct ConnectionPage {
  std::vector<ConnectionRow> rows;
  // True when at least one more matching row existed beyond the limit.
  bool older_left_out = false;
};

}  // namespace velmora_store::connections
