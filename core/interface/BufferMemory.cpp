#include "core/interface/BufferMemory.hpp"

#include <cstdlib>
#include <cstring>
#include <new>

namespace velmora_core::exporting {

namespace {
// The placeholder of every empty buffer: not null, never read, never released.
std::uint8_t emptyPlaceholder[1];
}  // namespace

CoreBuffer makeBuffer(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return CoreBuffer{0, 0, emptyPlaceholder};
  auto* data = static_cast<std::uint8_t*>(std::malloc(bytes.size()));
  if (data == nullptr) throw std::bad_alloc();
  std::memcpy(data, bytes.data(), bytes.size());
  return CoreBuffer{bytes.size(), bytes.size(), data};
}

CoreBuffer makeBuffer(std::string_view text) {
  return makeBuffer(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string_view bufferFault(const CoreBuffer& buffer) {
  if (buffer.data == nullptr && (buffer.capacity != 0 || buffer.len != 0)) {
    return "buffer has a null data pointer but a non-zero capacity or length";
  }
  if (buffer.len > buffer.capacity) return "buffer length exceeds its capacity";
  return {};
}

void releaseBuffer(const CoreBuffer& buffer) {
  if (buffer.capacity != 0 && buffer.data != nullptr) std::free(buffer.data);
}

}  // namespace velmora_core::exporting
