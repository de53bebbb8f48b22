#pragma once

#include <optional>

#include "interface/types/MemoryRecords.hpp"

// What one memory sample of the browser's processes means: the total, each tab's share and the rest.
namespace velmora_core::memory::reading {

// None when an estimate names no web process or an own process has no footprint.
std::optional<velmora_interface::MemoryReading> memory_reading(const velmora_interface::MemorySample& sample);

}  // namespace velmora_core::memory::reading
