#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interface/types/ConnectionRecords.hpp"

// The rules of the log of the program's own network connections: which kinds of connection the
// program makes, which hosts the log may keep, and the words of one row of the Connections window.
namespace velmora_core::connections {

// Every kind of connection the program makes, in the order the Connections window lists them.
std::vector<velmora_interface::ConnectionKind> inventory();

// Whether an inventory entry has exactly this id (bytes compared, case counts).
bool is_known_kind(std::string_view id);

// The ASCII-lower-cased host when the text is a plain DNS name or dotted IPv4 address, else none.
std::optional<std::string> bare_host(std::string_view text);

// A byte count in binary units, rounded down; negative counts read as 0.
std::string byte_text(std::int64_t bytes);

velmora_interface::ConnectionRowWords row_words(const velmora_interface::ConnectionRecord& record,
                                                const std::optional<velmora_interface::ConnectionKind>& kind);

// Logged connections that started before this time are removed: the log keeps 30 days.
std::int64_t connections_prune_before(std::int64_t nowMs);

}  // namespace velmora_core::connections
