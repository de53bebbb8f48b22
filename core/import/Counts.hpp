#pragma once

#include <cstdint>
#include <limits>

namespace velmora_import {

// Import counts stop at the largest 32-bit value instead of wrapping.
inline void addSaturating(std::uint32_t& count, std::uint64_t more) {
  constexpr std::uint64_t most = std::numeric_limits<std::uint32_t>::max();
  const std::uint64_t sum = static_cast<std::uint64_t>(count) + more;
  count = static_cast<std::uint32_t>(sum > most ? most : sum);
}

inline std::uint32_t saturated(std::uint64_t value) {
  constexpr std::uint64_t most = std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(value > most ? most : value);
}

}  // namespace velmora_import
