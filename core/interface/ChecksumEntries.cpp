// One checksum entry per operation; each returns the constant derived from its signature.
#include "interface/abi/CoreAbi.hpp"
#include "interface/ops/Checksum.hpp"

namespace velmora_interface {
extern "C" {

// The list is expanded once with this definition, so each of its rows becomes one function. Only
// the snake name matters here; the variadic part swallows the row's other columns.
#define VELMORA_OPERATION(snake, ...) \
  VELMORA_CORE_API std::uint16_t velmora_core_checksum_##snake(void) { return checksum::of<ops::snake>(); }
#include "interface/ops/FreeOperations.def"
#undef VELMORA_OPERATION

// The store_ prefix keeps a method's symbol apart from that of a free operation with the same
// name.
#define VELMORA_STORE_METHOD(snake, ...) \
  VELMORA_CORE_API std::uint16_t velmora_core_checksum_store_##snake(void) { return checksum::of<store_ops::snake>(); }
#include "interface/ops/StoreMethods.def"
#undef VELMORA_STORE_METHOD

// The two constructors are written out by hand; a row for either in the method list would define
// its symbol twice.
VELMORA_CORE_API std::uint16_t velmora_core_checksum_store_open(void) { return checksum::of<store_ops::open>(); }
VELMORA_CORE_API std::uint16_t velmora_core_checksum_store_open_in_memory(void) {
  return checksum::of<store_ops::open_in_memory>();
}

VELMORA_CORE_API std::uint32_t velmora_core_interface_version(void) { return kInterfaceVersion; }

}  // extern "C"
}  // namespace velmora_interface
