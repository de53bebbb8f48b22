#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "interface/abi/CoreAbi.hpp"
#include "interface/wire/Codec.hpp"

namespace velmora {

// A new core-owned buffer holding a copy of the bytes, made by the core.
CoreBuffer coreBufferFrom(std::span<const std::uint8_t> bytes);
CoreBuffer coreBufferFrom(std::string_view text);

// Gives a received buffer back to the core.
void releaseCoreBuffer(const CoreBuffer& buffer);

// A new core-owned buffer of `size` bytes, made by the core, for the caller to fill.
CoreBuffer newCoreBuffer(std::size_t size);

// The value encoded straight into a new core-owned buffer.
template <class T>
CoreBuffer encodedCoreBuffer(const T& value) {
  const std::size_t size = velmora_interface::encodedSize(value);
  CoreBuffer buffer = newCoreBuffer(size);
  try {
    velmora_interface::encodeInto(std::span<std::uint8_t>(buffer.data, size), value);
  } catch (...) {
    releaseCoreBuffer(buffer);
    throw;
  }
  return buffer;
}

// The bytes of a received buffer, read where they lie.
inline std::span<const std::uint8_t> coreBufferBytes(const CoreBuffer& buffer) {
  if (buffer.data == nullptr || buffer.len == 0) return {};
  return {buffer.data, static_cast<std::size_t>(buffer.len)};
}

}  // namespace velmora
