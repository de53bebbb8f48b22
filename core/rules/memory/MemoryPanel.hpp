#pragma once

#include <cstdint>
#include <vector>

#include "interface/types/MemoryRecords.hpp"

// What the memory panel lists: tab rows that keep their places while it is open, what the awake tabs
// and the browser itself use, and the offer to rest every background tab.
namespace velmora_core::memory::panel {

velmora_interface::MemoryPanel memory_panel(const std::vector<velmora_interface::TabUse>& tabs,
                                            const std::vector<std::uint64_t>& keptOrder, std::uint64_t totalBytes,
                                            std::uint64_t unassignedBytes);

}  // namespace velmora_core::memory::panel
