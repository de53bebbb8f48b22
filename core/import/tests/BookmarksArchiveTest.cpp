/*
 * Checks how the one bookmarks page is found in a ZIP export and unpacked, and which text each
 * damaged or unsupported archive gives. buildZip makes the archives in memory; ZipEntry and ZipEnd
 * can override single header fields, so a test breaks one thing and leaves the rest consistent.
 * The three small helpers turn the outcome of bookmarks_entry, which is a page, no page or a
 * failure, into values that are easy to compare. The last test calls raw_inflate directly.
 */
#include <gtest/gtest.h>

#include "core/import/archive/BookmarksArchive.hpp"
#include "core/import/archive/RawInflate.hpp"
#include "core/import/tests/ZipBuilder.hpp"

namespace archive = velmora_import::archive;
using velmora_test::buildZip;
using velmora_test::ZipEnd;
using velmora_test::ZipEntry;

namespace {

// These tests only compare the page byte by byte, so its markup has no effect on the results.
const std::string page = "<!DOCTYPE NETSCAPE-Bookmark-file-1><DL><DT><H3>Favorites</H3><DL></DL></DL>";

// The marker text makes an unexpected success show up as a plain string mismatch.
std::string failure(const std::string& zip) {
  const auto outcome = archive::bookmarks_entry(zip);
  return outcome ? "(no failure)" : outcome.error();
}

// False for a failure as well as for a found page, so a test that expects true rules out both.
bool noBookmarks(const std::string& zip) {
  const auto outcome = archive::bookmarks_entry(zip);
  return outcome && std::holds_alternative<archive::NoBookmarksEntry>(*outcome);
}

// Each outcome gets its own text. An empty page gives an empty string, which stays distinct from
// "(no bookmarks)".
std::string found(const std::string& zip) {
  const auto outcome = archive::bookmarks_entry(zip);
  if (!outcome) return "failure: " + outcome.error();
  if (const auto* bytes = std::get_if<std::string>(&*outcome)) return *bytes;
  return "(no bookmarks)";
}

}  // namespace

// The ending is compared without regard to case and needs its dot, but the __MACOSX folder is
// matched in exactly that case, so the lower-case spelling is still a candidate.
TEST(BookmarksArchive, CandidateNames) {
  EXPECT_TRUE(archive::is_bookmarks_name("Bookmarks.HTML"));
  EXPECT_TRUE(archive::is_bookmarks_name(".html"));
  EXPECT_TRUE(archive::is_bookmarks_name("export/b.html"));
  EXPECT_FALSE(archive::is_bookmarks_name("Bookmarks.htm"));
  EXPECT_FALSE(archive::is_bookmarks_name("html"));
  EXPECT_FALSE(archive::is_bookmarks_name("__MACOSX/._Bookmarks.html"));
  EXPECT_TRUE(archive::is_bookmarks_name("__macosx/Bookmarks.html"));
}

// The third entry field is the compression method: 0 is stored and 8 is deflate. An empty page
// counts as found under both.
TEST(BookmarksArchive, FindsTheOnePageStoredOrDeflated) {
  EXPECT_EQ(found(buildZip({{"History.json", "{}"}, {"Bookmarks.html", page}})), page);
  EXPECT_EQ(found(buildZip({{"Bookmarks.HTML", page, 8}})), page);
  EXPECT_EQ(found(buildZip({{"empty.html", "", 0}})), "");
  EXPECT_EQ(found(buildZip({{"empty.html", "", 8}})), "");
}

// An archive without entries is just its end record, which takes 22 bytes when it has no comment.
TEST(BookmarksArchive, NoCandidateIsNoBookmarks) {
  EXPECT_TRUE(noBookmarks(buildZip({})));
  EXPECT_EQ(buildZip({}).size(), 22u);
  EXPECT_TRUE(noBookmarks(buildZip({{"__MACOSX/Bookmarks.html", page}, {"Bookmarks.htm", page}})));
}

TEST(BookmarksArchive, EndRecordSearch) {
  // 21 bytes are one short of the smallest end record.
  EXPECT_EQ(failure(std::string(21, '\0')), "no end record");
  EXPECT_EQ(failure(std::string(100, 'x')), "no end record");
  // A comment that claims more bytes than remain is passed over.
  EXPECT_EQ(failure(buildZip({{"b.html", page}}, ZipEnd{.commentLength = 5})), "no end record");
  // The later of two end records is used: here a valid archive whose comment holds a bogus one.
  std::string bogus;
  // Signature and 18 zero bytes make a complete end record that declares no entries. Had the real
  // record been used, the page would have been found, so the "no bookmarks" result shows which one
  // won.
  velmora_test::put32(bogus, 0x06054B50);
  bogus += std::string(18, '\0');
  EXPECT_TRUE(noBookmarks(buildZip({{"b.html", page}}, ZipEnd{.comment = "xx" + bogus})));
  const std::string real = buildZip({{"b.html", page}});
  std::string withLaterEmpty = real + std::string(4, '\0');
  velmora_test::put32(withLaterEmpty, 0x06054B50);
  withLaterEmpty += std::string(18, '\0');
  EXPECT_TRUE(noBookmarks(withLaterEmpty));
}

// Some rows break two things to fix the order of the checks. The second of two pages has a wrong
// CRC, yet the count of pages is reported; method 12 with the encryption flag set gives
// "encrypted", not the method.
TEST(BookmarksArchive, FailureTextsInOrder) {
  // After the method, the ZipEntry fields are flags, CRC, size, packed size, local header offset
  // and packed bytes. An empty {} leaves a field as the builder computes it. 67108865 is one byte
  // more than 64 MB.
  const struct {
    std::string zip;
    std::string text;
  } cases[] = {
      {buildZip({{"b.html", page}}, ZipEnd{.directoryOffset = 0xFFFFFFFF}), "zip64"},
      {buildZip({{"b.html", page}}, ZipEnd{.entriesTotal = 0xFFFF}), "zip64"},
      {buildZip({{"b.html", page}}, ZipEnd{.disk = 1}), "split zip"},
      {buildZip({{"b.html", page}}, ZipEnd{.entriesHere = 0}), "split zip"},
      {buildZip({{"b.html", page}}, ZipEnd{.directorySize = 500}), "truncated"},
      {buildZip({{"b.html", page}}, ZipEnd{.directoryOffset = 0}), "bad directory"},
      {buildZip({{"b.html", page}}, ZipEnd{.entriesHere = 2, .entriesTotal = 2}), "truncated"},
      {buildZip({{"a.html", page}, {"b/b.html", page, 8, 0, 1}}), "2 bookmarks files"},
      {buildZip({{"b.html", page, 12, 1}}), "encrypted"},
      {buildZip({{"b.html", page, 0, 0x40}}), "encrypted"},
      {buildZip({{"b.html", page, 12}}), "method 12"},
      {buildZip({{"b.html", page, 0, 0, {}, {}, 0xFFFFFFFF}}), "zip64"},
      {buildZip({{"b.html", page, 0, 0, {}, 67108865u}}), "over 64 MB"},
      {buildZip({{"b.html", page, 0, 0, {}, {}, {}, 5000}}), "truncated"},
      {buildZip({{"b.html", page, 0, 0, {}, {}, {}, 1}}), "bad local header"},
      {buildZip({{"b.html", page, 0, 0, {}, {}, 5000}}), "truncated"},
      {buildZip({{"b.html", page, 0, 0, 1u}}), "CRC mismatch"},
      {buildZip({{"b.html", page, 8, 0, {}, static_cast<std::uint32_t>(page.size() - 1)}}), "size mismatch"},
      {buildZip({{"b.html", page, 8, 0, {}, static_cast<std::uint32_t>(page.size() + 1)}}), "size mismatch"},
      {buildZip({{"b.html", page, 0, 0, {}, static_cast<std::uint32_t>(page.size() + 1)}}), "size mismatch"},
      {buildZip({{"b.html", page, 8, 0, {}, {}, {}, {}, std::string("\xFF\xFF\xFF\xFF")}}), "bad deflate data"},
      {buildZip({{"b.html", page, 8, 0, {}, {}, {}, {}, velmora_test::deflateRaw(page).substr(0, 10)}}),
       "bad deflate data"},
  };
  for (const auto& c : cases) EXPECT_EQ(failure(c.zip), c.text) << c.text;
}

// A CRC that differs only in its lowest bit must fail just like one that is wholly wrong.
TEST(BookmarksArchive, StoredCrcOffByOneBit) {
  const auto good =
      static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(page.data()), static_cast<uInt>(page.size())));
  EXPECT_EQ(failure(buildZip({{"b.html", page, 0, 0, good ^ 1u}})), "CRC mismatch");
}

TEST(BookmarksArchive, DeclaredSizeAtTheLimitIsReadAndOnlyTheChosenEntryMatters) {
  // 67108864 bytes are exactly 64 MB. With the row of 67108865 above, this fixes both sides of the
  // limit.
  const std::string big(67108864, 'a');
  EXPECT_EQ(found(buildZip({{"b.html", big, 8}})).size(), big.size());
  // Another entry's local data may be damaged without effect.
  EXPECT_EQ(found(buildZip({{"other.bin", "x", 0, 0, {}, {}, {}, 999999}, {"b.html", page}})), page);
}

// A limit equal to the unpacked size passes and one byte less gives overLimit. Half a stream gives
// badData, not the part that could be unpacked.
TEST(RawInflate, StopsAtTheLimit) {
  const std::string data(100000, 'z');
  const std::string packed = velmora_test::deflateRaw(data);
  EXPECT_EQ(archive::raw_inflate(packed, data.size()), data);
  EXPECT_EQ(archive::raw_inflate(packed, data.size() - 1), std::unexpected(archive::InflateFailure::overLimit));
  EXPECT_EQ(archive::raw_inflate(packed.substr(0, packed.size() / 2), data.size()),
            std::unexpected(archive::InflateFailure::badData));
}
