#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "interface/ops/Operations.hpp"

// The C structures and entries through which the shell calls the core. Both sides include this
// one header: the core defines the entries, the shell declares and calls them.

extern "C" {

struct CoreBuffer {
  std::uint64_t capacity;
  std::uint64_t len;
  std::uint8_t* data;
};

struct ShellBytes {
  std::int32_t len;
  const std::uint8_t* data;
};

struct CoreCallStatus {
  std::int8_t code;
  CoreBuffer errorBuf;
};

}  // extern "C"

static_assert(std::is_standard_layout_v<CoreBuffer> && sizeof(CoreBuffer) == 24);
static_assert(offsetof(CoreBuffer, capacity) == 0 && offsetof(CoreBuffer, len) == 8 &&
              offsetof(CoreBuffer, data) == 16);
static_assert(std::is_standard_layout_v<ShellBytes> && sizeof(ShellBytes) == 16);
static_assert(offsetof(ShellBytes, len) == 0 && offsetof(ShellBytes, data) == 8);
static_assert(std::is_standard_layout_v<CoreCallStatus> && sizeof(CoreCallStatus) == 32);
static_assert(offsetof(CoreCallStatus, code) == 0 && offsetof(CoreCallStatus, errorBuf) == 8);

namespace velmora_interface {

// The interface contract version both sides follow.
inline constexpr std::uint32_t kInterfaceVersion = 30;

// How a value of an operation's own argument or result travels in a C call.
template <class T>
struct CForm {
  using type = CoreBuffer;
};
template <>
struct CForm<bool> {
  using type = std::int8_t;
};
template <>
struct CForm<Unit> {
  using type = void;
};
#define VELMORA_C_SCALAR(T) \
  template <>               \
  struct CForm<T> {         \
    using type = T;         \
  };
VELMORA_C_SCALAR(std::uint16_t)
VELMORA_C_SCALAR(std::int32_t)
VELMORA_C_SCALAR(std::uint32_t)
VELMORA_C_SCALAR(std::int64_t)
VELMORA_C_SCALAR(std::uint64_t)
VELMORA_C_SCALAR(double)
#undef VELMORA_C_SCALAR

template <class T>
using CParam = typename CForm<T>::type;

}  // namespace velmora_interface

#if defined(VELMORA_BUILDING_CORE)
#define VELMORA_CORE_API __attribute__((visibility("default")))
#else
#define VELMORA_CORE_API
#endif

#define VELMORA_C_PARAM_I(t, n) CParam<t> n,
#define VELMORA_C_PARAM(unused, pair) VELMORA_C_PARAM_I pair
#define VELMORA_C_PARAMS(...) VELMORA_FOR_EACH(VELMORA_C_PARAM, _, __VA_ARGS__)

// The entries are declared inside the namespace so that the operation lists' type names resolve;
// C linkage gives them their plain symbol names all the same.
namespace velmora_interface {
extern "C" {

VELMORA_CORE_API CoreBuffer velmora_core_buffer_from_bytes(ShellBytes bytes, CoreCallStatus* status);
// A new buffer of `len` bytes, their values unspecified, for the shell to encode an argument into
// where it lies rather than encode it elsewhere and have it copied.
VELMORA_CORE_API CoreBuffer velmora_core_buffer_alloc(std::int32_t len, CoreCallStatus* status);
VELMORA_CORE_API void velmora_core_buffer_free(CoreBuffer buffer, CoreCallStatus* status);
VELMORA_CORE_API std::uint32_t velmora_core_interface_version(void);

#define VELMORA_OPERATION(snake, camel, Result, Error, ...)                                                        \
  VELMORA_CORE_API CParam<Result> velmora_core_call_##snake(VELMORA_C_PARAMS(__VA_ARGS__) CoreCallStatus* status); \
  VELMORA_CORE_API std::uint16_t velmora_core_checksum_##snake(void);
#include "interface/ops/FreeOperations.def"
#undef VELMORA_OPERATION

#define VELMORA_STORE_METHOD(snake, camel, Result, ...)                            \
  VELMORA_CORE_API CParam<Result> velmora_core_call_store_##snake(                 \
      std::uint64_t handle, VELMORA_C_PARAMS(__VA_ARGS__) CoreCallStatus* status); \
  VELMORA_CORE_API std::uint16_t velmora_core_checksum_store_##snake(void);
#include "interface/ops/StoreMethods.def"
#undef VELMORA_STORE_METHOD

VELMORA_CORE_API std::uint64_t velmora_core_store_open(CoreBuffer path, CoreBuffer keyHex, std::int64_t nowMs,
                                                       CoreCallStatus* status);
VELMORA_CORE_API std::uint64_t velmora_core_store_open_in_memory(std::int64_t nowMs, CoreCallStatus* status);
VELMORA_CORE_API std::uint64_t velmora_core_store_clone(std::uint64_t handle, CoreCallStatus* status);
VELMORA_CORE_API void velmora_core_store_free(std::uint64_t handle, CoreCallStatus* status);
VELMORA_CORE_API std::uint16_t velmora_core_checksum_store_open(void);
VELMORA_CORE_API std::uint16_t velmora_core_checksum_store_open_in_memory(void);

}  // extern "C"
}  // namespace velmora_interface
