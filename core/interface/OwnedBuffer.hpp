#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "interface/abi/CoreAbi.hpp"

namespace velmora_core::exporting {

// A buffer of the core's own that a value is written into where it lies and then handed out. It
// may start from the memory of an argument buffer the call took over and has read: a large result
// made from a large argument (a session with every tab's page state) then lands in memory already
// in use instead of in as much again.
class OwnedBuffer {
 public:
  OwnedBuffer() = default;
  // Takes over the memory of a well-formed buffer.
  explicit OwnedBuffer(CoreBuffer memory) : buffer_(memory) {}
  OwnedBuffer(OwnedBuffer&& other) noexcept;
  OwnedBuffer& operator=(OwnedBuffer&& other) noexcept;
  OwnedBuffer(const OwnedBuffer&) = delete;
  OwnedBuffer& operator=(const OwnedBuffer&) = delete;
  ~OwnedBuffer();

  std::uint64_t capacity() const { return buffer_.capacity; }

  // Makes the buffer `size` bytes long, its bytes unspecified. The memory it holds serves when it
  // is large enough and at most twice too large, is grown when it is too small, and is given up
  // for a new buffer when it is far too large.
  void resize(std::size_t size);
  std::span<std::uint8_t> bytes() {
    return buffer_.len == 0 ? std::span<std::uint8_t>() : std::span<std::uint8_t>(buffer_.data, buffer_.len);
  }
  // The buffer, which the caller owns from now on.
  CoreBuffer handOut();

 private:
  CoreBuffer buffer_{0, 0, nullptr};
};

}  // namespace velmora_core::exporting
