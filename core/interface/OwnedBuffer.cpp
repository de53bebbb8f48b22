#include "core/interface/OwnedBuffer.hpp"

#include <cstdlib>
#include <new>
#include <utility>

#include "core/interface/BufferMemory.hpp"
#include "core/interface/BufferReuse.hpp"

namespace velmora_core::exporting {

OwnedBuffer::OwnedBuffer(OwnedBuffer&& other) noexcept : buffer_(other.handOut()) {}

OwnedBuffer& OwnedBuffer::operator=(OwnedBuffer&& other) noexcept {
  if (this != &other) {
    releaseBuffer(buffer_);
    buffer_ = other.handOut();
  }
  return *this;
}

OwnedBuffer::~OwnedBuffer() { releaseBuffer(buffer_); }

void OwnedBuffer::resize(std::size_t size) {
  if (size == 0) {
    // An empty buffer owns nothing but still carries the placeholder pointer.
    releaseBuffer(buffer_);
    buffer_ = makeBuffer(std::span<const std::uint8_t>());
    return;
  }
  if (size <= buffer_.capacity && size >= buffer_.capacity / 2) {
    buffer_.len = size;
    return;
  }
  if (size > buffer_.capacity && buffer_.capacity != 0) {
    // The allocator grows the memory in place where it can; the old bytes are not needed, but a
    // move keeps them all the same.
    void* grown = std::realloc(buffer_.data, size);
    if (grown == nullptr) throw std::bad_alloc();
    buffer_ = CoreBuffer{size, size, static_cast<std::uint8_t*>(grown)};
    return;
  }
  releaseBuffer(std::exchange(buffer_, CoreBuffer{0, 0, nullptr}));
  buffer_ = newMemory(size);
}

CoreBuffer OwnedBuffer::handOut() { return std::exchange(buffer_, CoreBuffer{0, 0, nullptr}); }

}  // namespace velmora_core::exporting
