#pragma once

#include <chrono>
#include <cstdint>

namespace velmora {

// A moment as the storage operations take and answer it.
using StorageDate = std::chrono::system_clock::time_point;

// The largest whole number of milliseconds since 1970 not after the moment: 1.9 ms gives 1 and
// 0.5 ms before 1970 gives -1.
inline std::int64_t millisecondsSince1970(StorageDate date) {
  return std::chrono::floor<std::chrono::milliseconds>(date.time_since_epoch()).count();
}

inline StorageDate dateFromMilliseconds(std::int64_t milliseconds) {
  return StorageDate(std::chrono::duration_cast<StorageDate::duration>(std::chrono::milliseconds(milliseconds)));
}

}  // namespace velmora
