#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace velmora_import::archive {

enum class InflateFailure {
  overLimit,  // the stream would give more than the limit
  badData,    // not valid raw DEFLATE, or cut off
};

// Decompresses a raw DEFLATE stream (no zlib header) into at most `limit` bytes. The output
// buffer never grows beyond the limit, whatever the stream claims.
std::expected<std::string, InflateFailure> raw_inflate(std::string_view compressed, std::size_t limit);

}  // namespace velmora_import::archive
