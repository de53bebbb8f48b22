#pragma once

#include <cstdint>
#include <cstring>
#include <expected>
#include <span>
#include <string>

#include "interface/wire/DecodeError.hpp"

namespace velmora_interface {

// Which side reads. The core is strict (a Boolean byte must be 0 or 1, nested text must be
// valid UTF-8); the shell accepts any non-zero Boolean and replaces ill-formed UTF-8.
enum class ReadMode { core, shell };

// Reads wire forms from bytes that stay where they lie; the offset only grows, and a failed
// read leaves it where it was.
class ByteReader {
 public:
  ByteReader(std::span<const std::uint8_t> data, ReadMode mode) : data_(data), mode_(mode) {}

  ReadMode mode() const { return mode_; }
  std::size_t remaining() const { return data_.size() - offset_; }
  bool hasUnread() const { return offset_ < data_.size(); }

  template <class U>
  std::expected<U, DecodeError> readFixed() {
    static_assert(std::is_unsigned_v<U>);
    if (remaining() < sizeof(U)) return std::unexpected(shortBy(sizeof(U)));
    U value = 0;
    for (std::size_t i = 0; i < sizeof(U); ++i) value = static_cast<U>((value << 8) | data_[offset_ + i]);
    offset_ += sizeof(U);
    return value;
  }

  // The next n bytes, as a view into the buffer.
  std::expected<std::span<const std::uint8_t>, DecodeError> readRaw(std::size_t n, std::size_t reportedNeed) {
    if (remaining() < n) return std::unexpected(shortBy(reportedNeed));
    auto out = data_.subspan(offset_, n);
    offset_ += n;
    return out;
  }

 private:
  DecodeError shortBy(std::size_t need) const {
    DecodeError e;
    e.kind = DecodeError::Kind::notEnoughBytes;
    e.have = remaining();
    e.need = need;
    return e;
  }

  std::span<const std::uint8_t> data_;
  std::size_t offset_ = 0;
  ReadMode mode_;
};

}  // namespace velmora_interface
