#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "interface/abi/CoreAbi.hpp"
#include "interface/ops/Checksum.hpp"

namespace velmora_interface {

// One checksum entry of the core: its exported symbol and the value this build expects.
struct ChecksumEntry {
  std::string_view symbol;
  std::uint16_t expected;
};

// Every checksum entry in the order the start-up check compares them: the free operations,
// then the store methods in their table order, then the two store constructors.
inline constexpr auto kChecksumEntries = std::to_array<ChecksumEntry>({
#define VELMORA_OPERATION(snake, ...) {"velmora_core_checksum_" #snake, checksum::of<ops::snake>()},
#include "interface/ops/FreeOperations.def"
#undef VELMORA_OPERATION
#define VELMORA_STORE_METHOD(snake, ...) {"velmora_core_checksum_store_" #snake, checksum::of<store_ops::snake>()},
#include "interface/ops/StoreMethods.def"
#undef VELMORA_STORE_METHOD
    {"velmora_core_checksum_store_open", checksum::of<store_ops::open>()},
    {"velmora_core_checksum_store_open_in_memory", checksum::of<store_ops::open_in_memory>()},
});

static_assert(kChecksumEntries.size() == 98 + 37 + 2);

}  // namespace velmora_interface
