#include "core/interface/BufferMemory.hpp"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#include "core/interface/BufferReuse.hpp"

namespace velmora_core::exporting {

namespace {
// The placeholder of every empty buffer: not null, never read, never released.
std::uint8_t emptyPlaceholder[1];

// The memory of the last large buffer given back, kept for the next one of about its size. A large
// session crosses the entries as one buffer of many megabytes at every save and restore; memory
// fresh from the system costs a page fault for every page on first touch, which on a busy machine
// outweighs the copying itself. At most one such buffer is kept, and none past the ceiling.
constexpr std::uint64_t keptFloor = std::uint64_t{1} << 20;
constexpr std::uint64_t keptCeiling = std::uint64_t{256} << 20;
std::mutex keptMutex;
CoreBuffer kept{0, 0, nullptr};
}  // namespace

CoreBuffer newMemory(std::size_t size) {
  if (size >= keptFloor) {
    std::lock_guard guard(keptMutex);
    if (kept.data != nullptr && kept.capacity >= size && kept.capacity / 2 <= size) {
      return CoreBuffer{kept.capacity, size, std::exchange(kept, CoreBuffer{0, 0, nullptr}).data};
    }
  }
  auto* data = static_cast<std::uint8_t*>(std::malloc(size));
  if (data == nullptr) throw std::bad_alloc();
  return CoreBuffer{size, size, data};
}

CoreBuffer makeBuffer(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return CoreBuffer{0, 0, emptyPlaceholder};
  CoreBuffer buffer = newMemory(bytes.size());
  std::memcpy(buffer.data, bytes.data(), bytes.size());
  return buffer;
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
  if (buffer.capacity == 0 || buffer.data == nullptr) return;
  CoreBuffer unused = buffer;
  if (buffer.capacity >= keptFloor && buffer.capacity <= keptCeiling) {
    std::lock_guard guard(keptMutex);
    unused = std::exchange(kept, CoreBuffer{buffer.capacity, 0, buffer.data});
  }
  if (unused.data != nullptr) std::free(unused.data);
}

}  // namespace velmora_core::exporting
