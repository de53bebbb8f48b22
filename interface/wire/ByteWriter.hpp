#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <stdexcept>
#include <type_traits>

namespace velmora_interface {

// Thrown when a value cannot be put on the wire: a length or count beyond what an i32 holds.
// The core reports it as an unexpected failure; the shell stops the program.
class EncodeError : public std::length_error {
 public:
  using std::length_error::length_error;
};

// Appends values in their wire form: big-endian, unaligned, nothing patched afterwards. A value is
// written twice over: first by a counting writer, which keeps no bytes and only adds up their
// number, then into a region of exactly that size, so that it lands once where it is to stay.
class ByteWriter {
 public:
  // A counting writer.
  ByteWriter() = default;
  // A writer into `region`, never past its end: a value that outgrows it throws.
  explicit ByteWriter(std::span<std::uint8_t> region) : region_(region), counting_(false) {}

  void appendRaw(const std::uint8_t* data, std::size_t size) {
    if (counting_) {
      counted_ += size;
    } else if (size != 0) {
      std::memcpy(room(size), data, size);
    }
  }

  template <class U>
  void appendFixed(U value) {
    static_assert(std::is_unsigned_v<U>);
    if (counting_) {
      counted_ += sizeof(U);
      return;
    }
    std::array<std::uint8_t, sizeof(U)> bigEndian;
    for (std::size_t i = 0; i < sizeof(U); ++i) {
      bigEndian[i] = static_cast<std::uint8_t>(value >> ((sizeof(U) - 1 - i) * 8));
    }
    std::memcpy(room(sizeof(U)), bigEndian.data(), sizeof(U));
  }

  // Appends an i32 count after checking that it fits.
  void appendCount(std::size_t count) {
    if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      throw EncodeError("a length or count does not fit the interface's 32-bit form");
    }
    appendFixed(static_cast<std::uint32_t>(count));
  }

  // The bytes a counting writer has been given.
  std::size_t counted() const { return counted_; }
  // The bytes written into the region so far.
  std::size_t written() const { return written_; }

 private:
  // The next `size` bytes of the region, which then count as written.
  std::uint8_t* room(std::size_t size) {
    if (size > region_.size() - written_) throw EncodeError("a value outgrew the buffer counted for it");
    std::uint8_t* at = region_.data() + written_;
    written_ += size;
    return at;
  }

  std::span<std::uint8_t> region_;
  std::size_t counted_{};
  std::size_t written_{};
  bool counting_ = true;
};

}  // namespace velmora_interface
