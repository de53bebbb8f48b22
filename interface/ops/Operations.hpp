#pragma once

#include "interface/ops/Operation.hpp"

// One descriptor type per operation: its names, argument types and labels, result and declared
// error. Everything else about an operation (its C entry, its checksum, its shell wrapper) is
// derived from these.
namespace velmora_interface::ops {

#define VELMORA_DESCRIPTOR(snake, camel, ResultType, ErrorType, ...)                            \
  struct snake {                                                                                \
    static constexpr std::string_view name = #snake;                                            \
    static constexpr std::string_view label = #camel;                                           \
    using Result = ResultType;                                                                  \
    using Error = ErrorType;                                                                    \
    using ArgTuple = std::tuple<VELMORA_FOR_EACH_COMMA(VELMORA_OP_APPLY_TYPE, _, __VA_ARGS__)>; \
    static constexpr std::array<std::string_view, std::tuple_size_v<ArgTuple>> argLabels = {    \
        VELMORA_FOR_EACH_COMMA(VELMORA_OP_APPLY_NAME, _, __VA_ARGS__)};                         \
  };

#define VELMORA_OPERATION(snake, camel, Result, Error, ...) VELMORA_DESCRIPTOR(snake, camel, Result, Error, __VA_ARGS__)
#include "interface/ops/FreeOperations.def"
#undef VELMORA_OPERATION

}  // namespace velmora_interface::ops

namespace velmora_interface::store_ops {

#define VELMORA_STORE_METHOD(snake, camel, Result, ...) \
  VELMORA_DESCRIPTOR(snake, camel, Result, StorageError, __VA_ARGS__)
#include "interface/ops/StoreMethods.def"
#undef VELMORA_STORE_METHOD

// The two constructors answer the handle of a new store object.
VELMORA_DESCRIPTOR(open, open, std::uint64_t, StorageError, (String, path), (String, keyHex), (std::int64_t, nowMs))
VELMORA_DESCRIPTOR(open_in_memory, openInMemory, std::uint64_t, StorageError, (std::int64_t, nowMs))

}  // namespace velmora_interface::store_ops

#undef VELMORA_DESCRIPTOR
