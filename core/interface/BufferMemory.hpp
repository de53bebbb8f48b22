#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "interface/abi/CoreAbi.hpp"

namespace velmora_core::exporting {

// A new core-owned buffer holding a copy of the bytes. An empty one carries a placeholder
// pointer that is never read or released.
CoreBuffer makeBuffer(std::span<const std::uint8_t> bytes);
CoreBuffer makeBuffer(std::string_view text);

// Why a buffer handed to the core cannot be taken, or an empty view when it is well formed.
std::string_view bufferFault(const CoreBuffer& buffer);

// Releases a well-formed buffer; one with capacity 0 owns nothing.
void releaseBuffer(const CoreBuffer& buffer);

// Owns an argument buffer for the length of one call and releases it on every path.
class TakenBuffer {
 public:
  explicit TakenBuffer(CoreBuffer buffer) : buffer_(buffer), fault_(bufferFault(buffer)) {}
  TakenBuffer(const TakenBuffer&) = delete;
  TakenBuffer& operator=(const TakenBuffer&) = delete;
  TakenBuffer(TakenBuffer&& other) noexcept : buffer_(other.buffer_), fault_(other.fault_) {
    other.buffer_ = CoreBuffer{0, 0, nullptr};
    other.fault_ = {};
  }
  ~TakenBuffer() { release(); }

  // Releases the buffer now; its bytes are not to be read afterwards.
  void release() {
    if (fault_.empty()) releaseBuffer(buffer_);
    buffer_ = CoreBuffer{0, 0, nullptr};
  }
  // Hands the buffer's memory over to the caller, who releases it; nothing for a faulty buffer.
  CoreBuffer handOver() {
    if (!fault_.empty()) return CoreBuffer{0, 0, nullptr};
    return std::exchange(buffer_, CoreBuffer{0, 0, nullptr});
  }
  std::uint64_t capacity() const { return fault_.empty() ? buffer_.capacity : 0; }

  std::string_view fault() const { return fault_; }
  std::span<const std::uint8_t> bytes() const {
    return buffer_.len == 0 ? std::span<const std::uint8_t>()
                            : std::span<const std::uint8_t>(buffer_.data, buffer_.len);
  }

 private:
  CoreBuffer buffer_;
  std::string_view fault_;
};

}  // namespace velmora_core::exporting
