#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "interface/types/TabRecords.hpp"

// Short forms of the sidebar list's entries for the rules' tests.
namespace velmora_test {

inline velmora_interface::ListEntry tab(std::uint64_t id) { return {velmora_interface::ListEntry::Tab{id}}; }
inline velmora_interface::ListEntry folder(std::uint64_t id, bool open, std::vector<std::uint64_t> tabs) {
  return {velmora_interface::ListEntry::Folder{id, open, std::move(tabs)}};
}

}  // namespace velmora_test
