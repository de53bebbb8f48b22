#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/storage/Storage.hpp"

// The history both search benches read: 1,000,000 visits of 50,000 pages over two years, with titles
// made of common words, written through the store's own operations.
namespace velmora_bench {

constexpr std::int64_t kDay = 86'400'000;
constexpr std::int64_t kStart = 1'700'000'000'000 / kDay * kDay;
constexpr int kPages = 50'000;
constexpr int kVisits = 1'000'000;
constexpr std::int64_t kStep = 730 * kDay / kVisits;

constexpr std::array<std::string_view, 20> kWords = {
    "news",   "weather", "recipes",  "travel",  "music",  "football", "network", "garden", "paris",   "history",
    "photos", "maps",    "shopping", "science", "movies", "banking",  "health",  "python", "cooking", "books"};

inline std::string pageUrl(int page) {
  return "https://site" + std::to_string(page % 700) + ".example/page/" + std::to_string(page);
}

// Runs on the storage queue: answers the number of visits written.
inline velmora::StorageAnswer<int> fillHistory(velmora::core::Store& store) {
  for (int i = 0; i < kVisits; ++i) {
    const int page = static_cast<int>((static_cast<std::int64_t>(i) * 7919) % kPages) + 1;
    if (!store.recordVisit(pageUrl(page), kStart + i * kStep, std::nullopt)) {
      return std::unexpected(velmora::StorageFailure::unexpected());
    }
  }
  for (int page = 1; page <= kPages; ++page) {
    const std::string title = std::string(kWords[static_cast<std::size_t>(page % 20)]) + " " +
                              std::string(kWords[static_cast<std::size_t>((page / 20) % 20)]) + " page " +
                              std::to_string(page);
    if (!store.setTitle(pageUrl(page), title)) return std::unexpected(velmora::StorageFailure::unexpected());
  }
  return kVisits;
}

}  // namespace velmora_bench
