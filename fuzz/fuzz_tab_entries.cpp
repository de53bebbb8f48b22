/*
 * Hands each fuzzer input unchanged to the tab entry round-trip check, which aborts on failure.
 */
#include <cstddef>
#include <cstdint>

#include "fuzz/WireFuzzTargets.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmora_fuzz::wire::tab_entries(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
