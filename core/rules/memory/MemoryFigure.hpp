#pragma once

#include <cstdint>
#include <string>

// How every amount of memory is shown to the user, and the byte arithmetic the memory rules share.
namespace velmora_core::memory {

inline constexpr std::uint64_t mib = std::uint64_t{1} << 20;
inline constexpr std::uint64_t gib = std::uint64_t{1} << 30;
inline constexpr std::uint64_t maxBytes = UINT64_MAX;

// Products of byte counts and percentages or divisors are taken in 128 bits so they never wrap.
__extension__ typedef unsigned __int128 Wide;

// "312 MB" below 1023.5 MiB, "1.00 GB" (hundredths, rounded half up) from there on.
std::string memory_figure(std::uint64_t bytes);

// Sums saturate at the largest count; differences stop at 0.
constexpr std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) { return a > maxBytes - b ? maxBytes : a + b; }
constexpr std::uint64_t flooredSubtract(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

}  // namespace velmora_core::memory
