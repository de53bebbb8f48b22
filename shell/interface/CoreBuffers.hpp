#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "interface/abi/CoreAbi.hpp"

namespace velmora {

// A new core-owned buffer holding a copy of the bytes, made by the core.
CoreBuffer coreBufferFrom(std::span<const std::uint8_t> bytes);
CoreBuffer coreBufferFrom(std::string_view text);

// Gives a received buffer back to the core.
void releaseCoreBuffer(const CoreBuffer& buffer);

// The bytes of a received buffer, read where they lie.
inline std::span<const std::uint8_t> coreBufferBytes(const CoreBuffer& buffer) {
  if (buffer.data == nullptr || buffer.len == 0) return {};
  return {buffer.data, static_cast<std::size_t>(buffer.len)};
}

}  // namespace velmora
