#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "core/interface/BufferMemory.hpp"
#include "interface/abi/CoreAbi.hpp"
#include "interface/wire/Codec.hpp"

// Helpers for tests that call the exported entries directly.
namespace velmora_test {

// Decodes a result buffer the way the shell does and releases it.
template <class T>
T takeResult(CoreBuffer buffer) {
  std::span<const std::uint8_t> bytes(buffer.data, buffer.len);
  auto value = velmora_interface::decode<T>(bytes, velmora_interface::ReadMode::shell);
  CoreCallStatus freed{};
  velmora_interface::velmora_core_buffer_free(buffer, &freed);
  EXPECT_EQ(freed.code, 0);
  EXPECT_TRUE(value.has_value());
  return value ? std::move(*value) : T{};
}

// A text result: the buffer's bytes as they are.
inline std::string takeText(CoreBuffer buffer) {
  std::string text(reinterpret_cast<const char*>(buffer.data), buffer.len);
  CoreCallStatus freed{};
  velmora_interface::velmora_core_buffer_free(buffer, &freed);
  EXPECT_EQ(freed.code, 0);
  return text;
}

// A text argument: the text's bytes as they are.
inline CoreBuffer textArgument(std::string_view value) { return velmora_core::exporting::makeBuffer(value); }

// An argument encoded the way the shell sends it.
template <class T>
CoreBuffer encodedArgument(const T& value) {
  return velmora_core::exporting::makeBuffer(velmora_interface::encode(value));
}

// The result of a call that must have succeeded, decoded and released.
template <class T>
T takeSuccess(CoreBuffer buffer, const CoreCallStatus& status) {
  EXPECT_EQ(status.code, 0);
  return takeResult<T>(buffer);
}

}  // namespace velmora_test
