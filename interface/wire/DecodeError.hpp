#pragma once

#include <cstdint>
#include <string_view>

namespace velmora_interface {

// Why a value could not be read from the wire. Each side words it its own way: the core as the
// texts of its failure status, the shell as its interface error cases.
struct DecodeError {
  enum class Kind {
    notEnoughBytes,  // have < need
    badOptionalTag,
    badBoolean,
    badEnumIndex,   // enumName, index
    negativeCount,  // index holds the count read
    badUtf8,
    leftOver,  // have holds the number of bytes left
  };

  Kind kind{};
  std::uint64_t have = 0;
  std::uint64_t need = 0;
  std::string_view enumName{};
  std::int32_t index = 0;
};

}  // namespace velmora_interface
