#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <vector>

namespace velmora_interface {

// Thrown when a value cannot be put on the wire: a length or count beyond what an i32 holds.
// The core reports it as an unexpected failure; the shell stops the program.
class EncodeError : public std::length_error {
 public:
  using std::length_error::length_error;
};

// Appends values in their wire form: big-endian, unaligned, nothing patched afterwards. A
// counting writer keeps no bytes and only adds up their number, so that a value's buffer can be
// sized once before it is written.
class ByteWriter {
 public:
  enum class Mode : std::uint8_t { write, count };

  ByteWriter() = default;
  explicit ByteWriter(Mode mode) : mode_(mode) {}

  void appendRaw(const std::uint8_t* data, std::size_t size) {
    if (mode_ == Mode::count) {
      counted_ += size;
      return;
    }
    bytes_.insert(bytes_.end(), data, data + size);
  }

  template <class U>
  void appendFixed(U value) {
    static_assert(std::is_unsigned_v<U>);
    if (mode_ == Mode::count) {
      counted_ += sizeof(U);
      return;
    }
    for (int shift = static_cast<int>(sizeof(U) * 8) - 8; shift >= 0; shift -= 8) {
      bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
    }
  }

  // Appends an i32 count after checking that it fits.
  void appendCount(std::size_t count) {
    if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      throw EncodeError("a length or count does not fit the interface's 32-bit form");
    }
    appendFixed(static_cast<std::uint32_t>(count));
  }

  void reserve(std::size_t size) { bytes_.reserve(size); }
  // The bytes a counting writer has been given.
  std::size_t counted() const { return counted_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  Mode mode_{Mode::write};
  std::size_t counted_{};
  std::vector<std::uint8_t> bytes_;
};

}  // namespace velmora_interface
