/*
 * Pins the exact bytes of encoded values and the ways a read can fail. expectForm carries the good
 * cases: it encodes a value, compares the result with hex text, then decodes that text in both
 * read modes. Malformed input goes through the WireReadFailures rows, where a row's name picks the
 * type to decode. The other tests cover what a plain comparison misses, such as the sign of zero,
 * region sizes, the reader's offset and the input on which shell and core reading differ.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "interface/types/AllTypes.hpp"
#include "interface/wire/Codec.hpp"

namespace vi = velmora_interface;

namespace {

// Each pair of digits becomes one byte and spaces between pairs are skipped, so "02 01" gives 2
// and 1, and empty text gives no bytes. Text that is not hex makes stoul throw, which fails the
// test.
std::vector<std::uint8_t> hex(std::string_view text) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(static_cast<std::uint8_t>(std::stoul(std::string(text.substr(i, 2)), nullptr, 16)));
    i += 2;
  }
  return out;
}

// A failed ASSERT_TRUE returns from this helper only, so the calling test still goes on to its
// later examples.
template <class T>
void expectForm(const T& value, std::string_view bytes) {
  const auto encoded = vi::encode(value);
  EXPECT_EQ(encoded, hex(bytes));
  // Counted exactly before it was written: one buffer of the right size.
  EXPECT_EQ(encoded.capacity(), encoded.size());
  // Well-formed bytes must give the same value in both modes; bytes on which the modes differ have
  // tests of their own.
  for (auto mode : {vi::ReadMode::core, vi::ReadMode::shell}) {
    auto back = vi::decode<T>(hex(bytes), mode);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, value);
  }
}

// The high byte comes first: 513 is 2 * 256 + 1, hence 02 01. The double is written as its IEEE
// 754 bits, sign and exponent first.
TEST(WireForm, ScalarsAreBigEndianWithoutPadding) {
  expectForm(std::uint16_t{513}, "02 01");
  expectForm(std::int32_t{-1}, "FF FF FF FF");
  expectForm(std::uint32_t{3000000000u}, "B2 D0 5E 00");
  expectForm(std::uint64_t{1}, "00 00 00 00 00 00 00 01");
  expectForm(1.0, "3F F0 00 00 00 00 00 00");
  expectForm(true, "01");
  expectForm(false, "00");
}

// -0.0 == 0.0 holds, so the equality check in expectForm would not notice a lost sign; signbit
// does.
TEST(WireForm, NegativeZeroKeepsItsSign) {
  auto back = vi::decode<double>(hex("80 00 00 00 00 00 00 00"), vi::ReadMode::shell);
  ASSERT_TRUE(back);
  EXPECT_TRUE(std::signbit(*back));
  EXPECT_EQ(vi::encode(-0.0), hex("80 00 00 00 00 00 00 00"));
}

TEST(WireForm, StringsAndBytesCarryTheirCount) {
  expectForm(std::string(), "00 00 00 00");
  expectForm(std::string("ab"), "00 00 00 02 61 62");
  expectForm(vi::Bytes{1, 2, 3}, "00 00 00 03 01 02 03");
}

TEST(WireForm, CompoundExamples) {
  expectForm(std::optional<std::string>(), "00");
  expectForm(std::optional<std::string>("ab"), "01 00 00 00 02 61 62");
  expectForm(std::vector<std::uint64_t>(), "00 00 00 00");
  // The count is of elements, not bytes: 2 stands ahead of sixteen bytes of data.
  expectForm(std::vector<std::uint64_t>{5, 7}, "00 00 00 02 00 00 00 00 00 00 00 05 00 00 00 00 00 00 00 07");
  expectForm(vi::OpenedTab{1, 2}, "00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 02");
  expectForm(vi::TabRest::resting, "00 00 00 03");
  expectForm(vi::ListEntry{vi::ListEntry::Tab{4}}, "00 00 00 01 00 00 00 00 00 00 00 04");
  // Case index 2, then the folder's fields: 7 in eight bytes, 01 for true, a count of 1, and the
  // single id 9.
  expectForm(vi::ListEntry{vi::ListEntry::Folder{7, true, {9}}},
             "00 00 00 02 00 00 00 00 00 00 00 07 01 00 00 00 01 00 00 00 00 00 00 00 09");
  expectForm(std::optional<vi::RestOutcome>(), "00");
  // The outer 01 says an outcome is present and the inner 00 says it holds nothing, which must
  // stay distinct from the lone 00 of an absent outcome.
  expectForm(std::optional<vi::RestOutcome>(vi::RestOutcome{}), "01 00");
  expectForm(std::optional<vi::RestOutcome>(vi::RestOutcome{3}), "01 01 00 00 00 00 00 00 00 03");
  expectForm(std::optional<std::vector<std::int32_t>>(), "00");
  expectForm(std::optional<std::vector<std::int32_t>>(std::vector<std::int32_t>{}), "01 00 00 00 00");
  // NewerVersion is the fifth alternative of SidebarFileError, so index 5 comes first, followed by
  // the version in eight bytes. The StorageError case below writes its version in four.
  expectForm(vi::SidebarFileError{vi::SidebarFileError::NewerVersion{4}}, "00 00 00 05 00 00 00 00 00 00 00 04");
  expectForm(vi::StorageError{vi::StorageError::NewerVersion{9}}, "00 00 00 03 00 00 00 09");
}

TEST(WireForm, SessionTabRecordFieldsInDeclarationOrder) {
  vi::SessionTabRecord tab{"K", "N", std::nullopt, 2, std::string("u"), "t", true, false, vi::Bytes{7}, true};
  // The double spaces part the fields. An absent optional takes one 00 byte, and a present one
  // puts 01 ahead of its value, as with "u" and the byte 7. Neighbouring fields of one type mostly
  // hold different values, so a swap would show.
  expectForm(tab,
             "00 00 00 01 4B  00 00 00 01 4E  00  00 00 00 02  01 00 00 00 01 75  00 00 00 01 74  01  00  01 00 00 00 "
             "01 07  01");
}

TEST(WireForm, AValueIsWrittenIntoARegionOfExactlyItsSize) {
  const vi::RecentPage page{"https://a.example/", "A"};
  const auto expected = vi::encode(page);
  // Two four-byte counts plus 18 and 1 bytes of text make 27. The size is asserted first because
  // the regions below are cut from it.
  ASSERT_EQ(vi::encodedSize(page), expected.size());
  std::vector<std::uint8_t> region(expected.size());
  vi::encodeInto(std::span<std::uint8_t>(region), page);
  EXPECT_EQ(region, expected);
  // A region of another size is refused rather than overrun or left partly unwritten.
  std::vector<std::uint8_t> small(expected.size() - 1);
  EXPECT_THROW(vi::encodeInto(std::span<std::uint8_t>(small), page), vi::EncodeError);
  std::vector<std::uint8_t> large(expected.size() + 1);
  EXPECT_THROW(vi::encodeInto(std::span<std::uint8_t>(large), page), vi::EncodeError);
}

// The start of name chooses the decoded type and the whole name becomes the test's suffix, so it
// must be unique and made of letters, digits or underscores.
struct ReadFailure {
  const char* name;
  std::string bytes;
  vi::DecodeError::Kind kind;
};

class WireReadFailures : public ::testing::TestWithParam<ReadFailure> {};

// Rows must hold bytes that fail to decode, because error() is read without first asking for a
// value. A name with none of the four prefixes is decoded as OpenedTab.
TEST_P(WireReadFailures, FailWithTheirKind) {
  const auto& c = GetParam();
  const auto bytes = hex(c.bytes);
  vi::DecodeError error;
  if (std::string_view(c.name).starts_with("opt")) {
    error = vi::decode<std::optional<std::string>>(bytes, vi::ReadMode::shell).error();
  } else if (std::string_view(c.name).starts_with("enum")) {
    error = vi::decode<vi::TabStep>(bytes, vi::ReadMode::shell).error();
  } else if (std::string_view(c.name).starts_with("seq")) {
    error = vi::decode<std::vector<std::uint64_t>>(bytes, vi::ReadMode::shell).error();
  } else if (std::string_view(c.name).starts_with("notice")) {
    error = vi::decode<vi::NoticeState>(bytes, vi::ReadMode::shell).error();
  } else {
    error = vi::decode<vi::OpenedTab>(bytes, vi::ReadMode::shell).error();
  }
  EXPECT_EQ(error.kind, c.kind);
}

// Enum indexes start at 1, so 0 is refused like one past the end. seqShort promises three numbers
// and brings two. The notice row picks Answered with 3, then gives 4 to BudgetState, which has
// three names. The last row has a seventeenth byte after a sixteen-byte record.
INSTANTIATE_TEST_SUITE_P(
    Cases, WireReadFailures,
    ::testing::Values(ReadFailure{"optTag2", "02", vi::DecodeError::Kind::badOptionalTag},
                      ReadFailure{"optTag255", "FF", vi::DecodeError::Kind::badOptionalTag},
                      ReadFailure{"optEmpty", "", vi::DecodeError::Kind::notEnoughBytes},
                      ReadFailure{"enumZero", "00 00 00 00", vi::DecodeError::Kind::badEnumIndex},
                      ReadFailure{"enumMinusOne", "FF FF FF FF", vi::DecodeError::Kind::badEnumIndex},
                      ReadFailure{"enumOnePast", "00 00 00 03", vi::DecodeError::Kind::badEnumIndex},
                      ReadFailure{"seqShort", "00 00 00 03 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 02",
                                  vi::DecodeError::Kind::notEnoughBytes},
                      ReadFailure{"noticeNestedBadState", "00 00 00 03 00 00 00 04",
                                  vi::DecodeError::Kind::badEnumIndex},
                      ReadFailure{"recordExtraByte", "00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 02 00",
                                  vi::DecodeError::Kind::leftOver}),
    [](const auto& info) { return std::string(info.param.name); });

// PageMenuKind has 75 names, so 4B (75) is its last and 4C (76) is refused. Adding a name means
// changing both numbers.
TEST(WireForm, LastCaseIndexEqualsTheCount) {
  auto kind = vi::decode<vi::PageMenuKind>(hex("00 00 00 4B"), vi::ReadMode::shell);
  ASSERT_TRUE(kind);
  EXPECT_EQ(*kind, vi::PageMenuKind::unknown);
  EXPECT_FALSE(vi::decode<vi::PageMenuKind>(hex("00 00 00 4C"), vi::ReadMode::shell));
}

// Shell mode takes the nonzero byte 02 as true and turns the invalid byte FF into U+FFFD, whose
// UTF-8 form is EF BF BD.
TEST(WireForm, ShellReadsBooleansAndTextLeniently) {
  EXPECT_EQ(vi::decode<bool>(hex("02"), vi::ReadMode::shell).value(), true);
  EXPECT_EQ(vi::decode<std::string>(hex("00 00 00 01 FF"), vi::ReadMode::shell).value(), "\xEF\xBF\xBD");
}

TEST(WireForm, CoreReadsBooleansAndTextStrictly) {
  EXPECT_EQ(vi::decode<bool>(hex("02"), vi::ReadMode::core).error().kind, vi::DecodeError::Kind::badBoolean);
  EXPECT_EQ(vi::decode<std::string>(hex("00 00 00 01 FF"), vi::ReadMode::core).error().kind,
            vi::DecodeError::Kind::badUtf8);
}

// A failed read must consume nothing: three bytes are there, four are needed, and three still
// remain afterwards.
TEST(WireForm, ShortReadLeavesTheOffset) {
  const auto bytes = hex("00 00 01");
  vi::ByteReader reader(bytes, vi::ReadMode::shell);
  auto value = reader.readFixed<std::uint32_t>();
  ASSERT_FALSE(value);
  EXPECT_EQ(value.error().have, 3u);
  EXPECT_EQ(value.error().need, 4u);
  EXPECT_EQ(reader.remaining(), 3u);
}

// 80 00 00 00 is negative as a signed 32-bit count. It must be reported as such and not as a
// shortage of bytes.
TEST(WireForm, NegativeCountIsItsOwnFailure) {
  auto seq = vi::decode<std::vector<std::uint64_t>>(hex("80 00 00 00"), vi::ReadMode::core);
  ASSERT_FALSE(seq);
  EXPECT_EQ(seq.error().kind, vi::DecodeError::Kind::negativeCount);
}

TEST(WireForm, DeepValuesRoundTrip) {
  vi::SessionWindowSave window{
      1.5,
      -2.0,
      800,
      600,
      std::string("nest"),
      {vi::SessionFolderRecord{"F", "nest", 0, "Reading", true}},
      {vi::SessionTabSave{"T", "nest", std::string("F"), 1, std::nullopt, "Title", false, true,
                          vi::StateWrite{vi::StateWrite::Set{vi::Bytes{1, 2}}}}},
      {vi::SessionPinnedSave{"P", "PK", std::string("https://a"), "A", vi::StateWrite{vi::StateWrite::Clear{}}}},
      {vi::SessionActivePinned{"nest", "P"}}};
  // With two equal windows in a row, the second reads correctly only if the first consumed exactly
  // its own bytes.
  const std::vector<vi::SessionWindowSave> windows{window, window};
  for (auto mode : {vi::ReadMode::core, vi::ReadMode::shell}) {
    auto back = vi::decode<std::vector<vi::SessionWindowSave>>(vi::encode(windows), mode);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, windows);
  }
}

}  // namespace
