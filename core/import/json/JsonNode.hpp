#pragma once

#include <cstdint>

namespace velmora_import::json {

enum class Kind : std::uint8_t {
  null,
  boolean,
  whole,     // plain digits: no minus sign, fraction or exponent, fits 64 bits
  negative,  // a minus sign and digits, fits a signed 64-bit value (minus zero included)
  fraction,  // a fraction or an exponent, or a whole number too large for 64 bits
  string,
  array,
  object,
  key,  // a member name inside an object; never handed out as a value
};

// One value of a document, or one member name, in document order; a container's values follow
// it. Twelve bytes, since a large document holds millions of them.
struct Node {
  Kind kind{};
  // A boolean's value; for a text, whether it is held in the document's own texts rather than
  // in the input.
  bool flag{};
  // A container: the index just past its subtree, then its number of elements or members. A
  // text: its first byte and its length. A number: its 64 bits.
  std::uint32_t word[2]{};

  bool container() const { return kind == Kind::array || kind == Kind::object; }
};

static_assert(sizeof(Node) == 12);

}  // namespace velmora_import::json
