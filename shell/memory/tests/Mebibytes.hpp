/*
 * Gives the memory tests one mebibyte, 1048576 bytes, as a unit.
 */
#pragma once

#include <cstdint>

namespace velmora::memory::testing {

inline constexpr std::uint64_t mib = 1ull << 20;

}  // namespace velmora::memory::testing
