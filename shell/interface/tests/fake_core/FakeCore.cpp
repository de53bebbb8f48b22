// A core library that knows only the start-up check's entries.
#include <atomic>

#include "interface/abi/ChecksumTable.hpp"

namespace {
// The index of the last checksum entry, which a variant can name as the one that differs.
constexpr long last = static_cast<long>(velmora_interface::kChecksumEntries.size()) - 1;

// Both counters count calls, not distinct symbols, and are read through the exported fake_core
// functions below. They are atomic, so calls from several threads are not lost.
std::atomic<int> versionCalls{0};
std::atomic<int> checksumCalls{0};

// Answers the checksum the table expects, except at FAKE_DIFFERING_INDEX, where the lowest bit is
// flipped: 0x1234 becomes 0x1235, so that entry is sure to differ. An index outside the table,
// such as -1, makes every listed entry agree; the cast to long keeps a negative index from turning
// into a large unsigned one.
std::uint16_t answer(std::string_view symbol) {
  ++checksumCalls;
  for (std::size_t i = 0; i < velmora_interface::kChecksumEntries.size(); ++i) {
    const auto& entry = velmora_interface::kChecksumEntries[i];
    if (entry.symbol != symbol) continue;
    const bool differs = static_cast<long>(i) == FAKE_DIFFERING_INDEX;
    return static_cast<std::uint16_t>(entry.expected ^ (differs ? 1 : 0));
  }
  return 0;
}
}  // namespace

extern "C" {

__attribute__((visibility("default"))) std::uint32_t velmora_core_interface_version(void) {
  ++versionCalls;
  return FAKE_VERSION;
}

__attribute__((visibility("default"))) int fake_core_version_calls(void) { return versionCalls; }
__attribute__((visibility("default"))) int fake_core_checksum_calls(void) { return checksumCalls; }

// Each line of the included list becomes one exported function: an entry named x defines
// velmora_core_checksum_x, which looks up its own name as text. Symbol and lookup therefore cannot
// drift apart.
#define VELMORA_OPERATION(snake, ...)                                                        \
  __attribute__((visibility("default"))) std::uint16_t velmora_core_checksum_##snake(void) { \
    return answer("velmora_core_checksum_" #snake);                                          \
  }
#include "interface/ops/FreeOperations.def"
#undef VELMORA_OPERATION
#define VELMORA_STORE_METHOD(snake, ...)                                                           \
  __attribute__((visibility("default"))) std::uint16_t velmora_core_checksum_store_##snake(void) { \
    return answer("velmora_core_checksum_store_" #snake);                                          \
  }
#include "interface/ops/StoreMethods.def"
#undef VELMORA_STORE_METHOD

// The two ways to open a store are written out by hand, since the method list above does not
// generate them.
__attribute__((visibility("default"))) std::uint16_t velmora_core_checksum_store_open(void) {
  return answer("velmora_core_checksum_store_open");
}
__attribute__((visibility("default"))) std::uint16_t velmora_core_checksum_store_open_in_memory(void) {
  return answer("velmora_core_checksum_store_open_in_memory");
}

}  // extern "C"
