/*
 * An archive is assembled in memory by buildZip: each entry's local header and data go to the
 * output while its directory record gathers in a second string, which is then appended and closed
 * by the end record. Fields left unset in ZipEntry and ZipEnd take the computed values, so a test
 * sets only the ones it wants wrong.
 */
#pragma once

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Builds small ZIP archives for tests: stored or DEFLATE entries, with every field that a test
// wants to damage reachable before the archive is written.
namespace velmora_test {

struct ZipEntry {
  std::string name;
  std::string data;         // the uncompressed data
  std::uint16_t method{0};  // 0 stored, 8 DEFLATE, anything else written as stored bytes
  // Written to both the local header and the directory record.
  std::uint16_t flags{0};
  // Overrides of the central directory record, applied after the real values are computed.
  std::optional<std::uint32_t> crc;
  std::optional<std::uint32_t> size;
  std::optional<std::uint32_t> compressedSize;
  std::optional<std::uint32_t> localOffset;
  std::optional<std::string> payload;  // the bytes written as data, instead of the compressed data
};

// The negative window size asks zlib for a raw DEFLATE stream, without the zlib header and
// checksum, which is the form ZIP stores. The output starts at deflateBound's upper limit, so a
// single Z_FINISH call can complete it, and is then cut to the bytes produced.
inline std::string deflateRaw(std::string_view data) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Low byte first, as ZIP requires; bits above the lower 16 are dropped. Through put32, 0x04034B50
// becomes the bytes 50 4B 03 04.
inline void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
inline void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// Replacements for fields of the end record. A commentLength set here can disagree with the
// comment actually written.
struct ZipEnd {
  std::optional<std::uint16_t> disk;
  std::optional<std::uint16_t> entriesHere;
  std::optional<std::uint16_t> entriesTotal;
  std::optional<std::uint32_t> directorySize;
  std::optional<std::uint32_t> directoryOffset;
  std::string comment;
  std::optional<std::uint16_t> commentLength;
};

inline std::string buildZip(const std::vector<ZipEntry>& entries, const ZipEnd& end = {}) {
  std::string out;
  std::string directory;
  for (const auto& e : entries) {
    // Taken before the header is written, so it points at the entry's start.
    const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
    const std::string data = e.payload ? *e.payload : (e.method == 8 ? deflateRaw(e.data) : e.data);
    // Computed over the uncompressed data, even when a payload replaces what is stored.
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
    put32(out, 0x04034B50);
    put16(out, 20);
    put16(out, e.flags);
    put16(out, e.method);
    put32(out, 0);
    // The local header keeps the computed values. Overrides reach only the directory record, so
    // the two can be made to disagree.
    put32(out, crc);
    put32(out, static_cast<std::uint32_t>(data.size()));
    put32(out, static_cast<std::uint32_t>(e.data.size()));
    put16(out, static_cast<std::uint32_t>(e.name.size()));
    put16(out, 0);
    out += e.name;
    out += data;

    put32(directory, 0x02014B50);
    put16(directory, 20);
    put16(directory, 20);
    put16(directory, e.flags);
    put16(directory, e.method);
    put32(directory, 0);
    put32(directory, e.crc.value_or(crc));
    put32(directory, e.compressedSize.value_or(static_cast<std::uint32_t>(data.size())));
    put32(directory, e.size.value_or(static_cast<std::uint32_t>(e.data.size())));
    put16(directory, static_cast<std::uint32_t>(e.name.size()));
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put32(directory, 0);
    put32(directory, e.localOffset.value_or(offset));
    directory += e.name;
  }
  // The directory begins where the last entry ends; without entries that is 0.
  const auto directoryOffset = static_cast<std::uint32_t>(out.size());
  out += directory;
  const auto count = static_cast<std::uint16_t>(entries.size());
  put32(out, 0x06054B50);
  put16(out, end.disk.value_or(0));
  put16(out, 0);
  put16(out, end.entriesHere.value_or(count));
  put16(out, end.entriesTotal.value_or(count));
  put32(out, end.directorySize.value_or(static_cast<std::uint32_t>(directory.size())));
  put32(out, end.directoryOffset.value_or(directoryOffset));
  put16(out, end.commentLength.value_or(static_cast<std::uint16_t>(end.comment.size())));
  out += end.comment;
  return out;
}

}  // namespace velmora_test
