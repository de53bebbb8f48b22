#include "core/import/archive/RawInflate.hpp"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace velmora_import::archive {

namespace {

struct StreamEnd {
  void operator()(z_stream* stream) const { inflateEnd(stream); }
};

}  // namespace

std::expected<std::string, InflateFailure> raw_inflate(std::string_view compressed, std::size_t limit) {
  z_stream stream{};
  if (inflateInit2(&stream, -15) != Z_OK) throw std::bad_alloc();
  const std::unique_ptr<z_stream, StreamEnd> owner(&stream);

  // The buffer starts small and doubles, never beyond the limit and one byte more, so a stream
  // that runs past the limit shows without more memory than the limit allows.
  const std::size_t cap = limit + 1;
  std::string out;
  out.resize(std::min(cap, std::max<std::size_t>(compressed.size() * 4, 1 << 16)));
  std::size_t consumed = 0;
  std::size_t produced = 0;
  for (;;) {
    if (produced == out.size()) {
      if (out.size() == cap) return std::unexpected(InflateFailure::overLimit);
      out.resize(std::min(cap, out.size() * 2));
    }
    const std::size_t inChunk = std::min<std::size_t>(compressed.size() - consumed, UINT_MAX);
    const std::size_t outChunk = std::min<std::size_t>(out.size() - produced, UINT_MAX);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data() + consumed));
    stream.avail_in = static_cast<uInt>(inChunk);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    stream.avail_out = static_cast<uInt>(outChunk);
    const int result = inflate(&stream, Z_NO_FLUSH);
    consumed += inChunk - stream.avail_in;
    produced += outChunk - stream.avail_out;
    if (produced > limit) return std::unexpected(InflateFailure::overLimit);
    if (result == Z_STREAM_END) break;
    if (result == Z_MEM_ERROR) throw std::bad_alloc();
    if (result == Z_OK) continue;
    // No progress possible: with room left for output, the input ran out or is not DEFLATE.
    if (result == Z_BUF_ERROR && stream.avail_out == 0) continue;
    return std::unexpected(InflateFailure::badData);
  }
  out.resize(produced);
  return out;
}

}  // namespace velmora_import::archive
