/*
 * Takes the one bookmarks page out of a ZIP archive held in memory, working from the back: the end
 * record gives the place of the central directory, the directory gives the page's entry, and the
 * entry leads to the local header in front of the data. Offsets are compared with the archive's
 * bounds before bytes are read through them, since the field readers check nothing. The page is
 * returned only when its length and CRC-32 agree with the directory. An archive without a page is
 * a normal outcome; two or more pages are a failure.
 */
#include "core/import/archive/BookmarksArchive.hpp"

#include <zlib.h>

#include <cstdint>
#include <optional>

#include "core/import/Counts.hpp"
#include "core/import/archive/RawInflate.hpp"
#include "core/rules/text/Text.hpp"

namespace velmora_import::archive {

namespace {

constexpr std::uint32_t endSignature = 0x06054B50;
constexpr std::uint32_t directorySignature = 0x02014B50;
constexpr std::uint32_t localSignature = 0x04034B50;
constexpr std::size_t endSize = 22;
constexpr std::size_t directorySize = 46;
constexpr std::size_t localSize = 30;
constexpr std::size_t largestComment = 65535;
constexpr std::uint64_t largestPage = 64ull * 1024 * 1024;

// Little-endian fields read through offsets checked by the caller.
std::uint16_t u16(std::string_view bytes, std::size_t at) {
  // Each char goes through uint8_t first: where char is signed, a byte such as 0xFF would
  // otherwise widen to -1 and set the upper bits.
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1])
                                                                               << 8);
}

std::uint32_t u32(std::string_view bytes, std::size_t at) {
  // The bytes 50 4B 05 06 give 0x4B50 and 0x0605, joined as 0x06054B50, the end record's
  // signature.
  return static_cast<std::uint32_t>(u16(bytes, at)) | static_cast<std::uint32_t>(u16(bytes, at + 2)) << 16;
}

struct Entry {
  std::uint16_t flags;
  std::uint16_t method;
  std::uint32_t crc;
  std::uint32_t compressedSize;
  std::uint32_t size;
  std::uint32_t localOffset;
};

std::unexpected<std::string> fail(std::string text) { return std::unexpected(std::move(text)); }

}  // namespace

bool is_bookmarks_name(std::string_view name) {
  // The size test stands first because name.size() - 5 would wrap round for a shorter name.
  return name.size() >= 5 && velmora_core::text::asciiEqualIgnoringCase(name.substr(name.size() - 5), ".html") &&
         !name.starts_with("__MACOSX/");
}

std::expected<EntryOutcome, std::string> bookmarks_entry(std::string_view archive) {
  const std::size_t length = archive.size();
  if (length < endSize) return fail("no end record");

  // The end record, searched from the end backwards; its comment must fit in the archive.
  std::optional<std::size_t> end;
  // With 100000 bytes the search stops at 34443 (100000 - 22 - 65535), the furthest back a full
  // comment allows. The stop is tested before --at, so at cannot wrap below 0.
  const std::size_t lowest = length > endSize + largestComment ? length - endSize - largestComment : 0;
  for (std::size_t at = length - endSize;; --at) {
    if (u32(archive, at) == endSignature && at + endSize + u16(archive, at + 20) <= length) {
      end = at;
      break;
    }
    if (at == lowest) break;
  }
  if (!end) return fail("no end record");

  const std::uint16_t disk = u16(archive, *end + 4);
  const std::uint16_t directoryDisk = u16(archive, *end + 6);
  const std::uint16_t entriesHere = u16(archive, *end + 8);
  const std::uint16_t entriesTotal = u16(archive, *end + 10);
  const std::uint32_t directoryLength = u32(archive, *end + 12);
  const std::uint32_t directoryOffset = u32(archive, *end + 16);
  if (directoryOffset == 0xFFFFFFFF || directoryLength == 0xFFFFFFFF || entriesTotal == 0xFFFF) return fail("zip64");
  if (disk != 0 || directoryDisk != 0 || entriesHere != entriesTotal) return fail("split zip");
  // Added in 64 bits, so two large fields cannot wrap. Once the next test has passed, the
  // directory ends inside the archive, and reads bounded by directoryEnd are inside it too.
  const std::uint64_t directoryEnd = std::uint64_t{directoryOffset} + directoryLength;
  if (directoryEnd > *end) return fail("truncated");

  std::uint32_t candidates = 0;
  std::optional<Entry> chosen;
  std::size_t at = directoryOffset;
  for (std::uint32_t i = 0; i < entriesHere; ++i) {
    // Four bytes allow the signature test, 46 the fixed fields; a wrong signature is thus told
    // apart from a cut-off record.
    if (at + 4 > directoryEnd) return fail("truncated");
    if (u32(archive, at) != directorySignature) return fail("bad directory");
    if (at + directorySize > directoryEnd) return fail("truncated");
    const Entry entry{u16(archive, at + 8),  u16(archive, at + 10), u32(archive, at + 16),
                      u32(archive, at + 20), u32(archive, at + 24), u32(archive, at + 42)};
    const std::size_t nameLength = u16(archive, at + 28);
    const std::size_t next = at + directorySize + nameLength + u16(archive, at + 30) + u16(archive, at + 32);
    if (at + directorySize + nameLength > directoryEnd) return fail("truncated");
    if (next > directoryEnd) return fail("truncated");
    if (is_bookmarks_name(archive.substr(at + directorySize, nameLength))) {
      addSaturating(candidates, 1);
      if (!chosen) chosen = entry;
    }
    at = next;
  }
  if (candidates == 0) return EntryOutcome{NoBookmarksEntry{}};
  if (candidates > 1) return fail(std::to_string(candidates) + " bookmarks files");

  const Entry& entry = *chosen;
  if (entry.compressedSize == 0xFFFFFFFF || entry.size == 0xFFFFFFFF || entry.localOffset == 0xFFFFFFFF) {
    return fail("zip64");
  }
  if (entry.flags & (0x0001 | 0x0040 | 0x2000)) return fail("encrypted");
  if (entry.method != 0 && entry.method != 8) return fail("method " + std::to_string(entry.method));
  if (entry.size > largestPage) return fail("over 64 MB");
  const std::uint64_t local = entry.localOffset;
  if (local + 4 > length) return fail("truncated");
  if (u32(archive, local) != localSignature) return fail("bad local header");
  if (local + localSize > length) return fail("truncated");
  // The lengths of the name and extra field come from the local header, as they may differ from
  // the directory's; the sizes and the CRC stay the directory's.
  const std::uint64_t dataStart = local + localSize + u16(archive, local + 26) + u16(archive, local + 28);
  if (dataStart > length) return fail("truncated");
  if (dataStart + entry.compressedSize > length) return fail("truncated");
  const std::string_view data = archive.substr(dataStart, entry.compressedSize);

  std::string page;
  if (entry.method == 0) {
    page.assign(data);
  } else {
    // The declared size is the output limit, so a stream giving more stops here as a mismatch; one
    // giving less is caught by the size test below.
    auto inflated = raw_inflate(data, entry.size);
    if (!inflated) return fail(inflated.error() == InflateFailure::overLimit ? "size mismatch" : "bad deflate data");
    page = std::move(*inflated);
  }
  if (page.size() != entry.size) return fail("size mismatch");
  const auto crc = page.empty() ? 0ul
                                : crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(page.data()),
                                        static_cast<uInt>(page.size()));
  if (crc != entry.crc) return fail("CRC mismatch");
  return EntryOutcome{std::move(page)};
}

}  // namespace velmora_import::archive
