/*
 * Checks the text rules on literal UTF-8, comparing results as bytes or as UTF-32 strings.
 * Ill-formed input comes first, as the trimming and case tests later expect the same U+FFFD
 * replacement. Trimming is tried through both the copying and the in-place function, which must
 * agree. Lower-casing is held against ICU's own result, so a shortcut in the faster path cannot
 * drift from it.
 */
#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "core/rules/text/Text.hpp"

namespace text = velmora_core::text;

TEST(Text, IllFormedBytesReadAsReplacementCharacters) {
  // The literal is split because a hex escape takes every hex digit after it: "\xFFb" would be one
  // escape.
  EXPECT_EQ(text::scalars("a\xFF"
                          "b"),
            std::u32string(U"a\uFFFDb"));
  // A sequence cut off at the end never reads past it.
  EXPECT_EQ(text::scalars("\xE2\x82"), std::u32string(U"\uFFFD\uFFFD"));
  // Two, three and four byte sequences, there and back.
  EXPECT_EQ(text::toUtf8(text::scalars("é€𝄞")), "é€𝄞");
}

TEST(Text, TrimsUnicodeWhiteSpace) {
  EXPECT_EQ(text::trimWhiteSpace("\u00A0\u3000 name \t\n"), "name");
  EXPECT_EQ(text::trimWhiteSpace("   "), "");
  const struct {
    std::string_view in;
    std::string_view out;
  } cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"\x0B\x0C\r a b \x1F", "a b \x1F"},
      {"\xC2\x85"
       "caf\xC3\xA9 \xE2\x80\x94 \xE2\x80\xA8",
       "caf\xC3\xA9 \xE2\x80\x94"},
      {"\xE3\x80\x80\xF0\x9D\x84\x9E\xE3\x80\x80", "\xF0\x9D\x84\x9E"},
      {" a\xFF ", "a\xEF\xBF\xBD"},
      {"\xE2\x82 x", "\xEF\xBF\xBD\xEF\xBF\xBD x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::trimWhiteSpace(c.in), c.out) << c.in;
    std::string owned(c.in);
    text::trimWhiteSpaceInPlace(owned);
    EXPECT_EQ(owned, c.out) << c.in;
  }
  // The ASCII shortcut agrees with the White_Space property.
  for (char32_t c = 0; c < 0x80; ++c) {
    const std::string one(1, static_cast<char>(c));
    // White space inside the text must survive, whichever ASCII character it is; NUL counts as a
    // character here too.
    EXPECT_EQ(text::trimWhiteSpace("a" + one + "a").size(), 3u);
    EXPECT_EQ(text::trimWhiteSpace(one).empty(), text::isWhiteSpace(c)) << static_cast<int>(c);
  }
}

TEST(Text, LowerCasingIsFullAndKnowsFinalSigma) {
  EXPECT_EQ(text::toLower("ΟΔΟΣ"), "οδος");
  EXPECT_EQ(text::toLower("İ"), "i̇");
  EXPECT_EQ(text::asciiLower("ÀBC"), "Àbc");
}

TEST(Text, AsciiCaseInsensitiveCompareLeavesOtherBytesExact) {
  EXPECT_TRUE(text::asciiEqualIgnoringCase("MailTo", "mailto"));
  // The two letters differ only in their second UTF-8 byte, 0x89 against 0xA9, which is outside A
  // to Z.
  EXPECT_FALSE(text::asciiEqualIgnoringCase("É", "é"));
}

TEST(Text, Properties) {
  EXPECT_TRUE(text::isNumeric(U'٣'));
  EXPECT_TRUE(text::isNumeric(U'Ⅻ'));
  EXPECT_TRUE(text::isNumeric(U'½'));
  EXPECT_TRUE(text::isAlphabetic(U'ß'));
  EXPECT_FALSE(text::isAlphabetic(U'-'));
  EXPECT_TRUE(text::isWhiteSpace(U'\u2028'));
  EXPECT_TRUE(text::isUppercase(U'\u00C9'));
  EXPECT_FALSE(text::isUppercase(U'1'));
}

TEST(Text, UpperCasingIsFull) {
  EXPECT_EQ(text::toUpper("stra\u00DFe 1a-b"), "STRASSE 1A-B");
  EXPECT_EQ(text::toUpper("\u00E9cole"), "\u00C9COLE");
  EXPECT_EQ(text::toUpper("a\xFF"), "A\uFFFD");
}

TEST(Text, LowerCasingCharacterByCharacterAgreesWithIcuForEveryScalar) {
  // Every scalar value but the capital sigma (whose form depends on context), each between spaces.
  std::string all;
  for (char32_t c = 1; c <= 0x10FFFF; ++c) {
    // Surrogates are not scalar values and have no well-formed UTF-8.
    if ((c >= 0xD800 && c <= 0xDFFF) || c == U'\u03A3') continue;
    text::appendUtf8(all, c);
    all += ' ';
  }
  icu::UnicodeString reference =
      icu::UnicodeString::fromUTF8(icu::StringPiece(all.data(), static_cast<int32_t>(all.size())));
  reference.toLower(icu::Locale::getRoot());
  std::string expected;
  reference.toUTF8String(expected);
  // Compared as a bool, so that a failure does not print megabytes of text.
  EXPECT_TRUE(text::toLower(all) == expected);
  EXPECT_EQ(text::toLower("\xC4\xB0stanbul \xFF"), "i\u0307stanbul \uFFFD");
  // A sigma that starts or sits inside a word becomes U+03C3, one that ends it U+03C2, even before
  // a full stop.
  EXPECT_EQ(text::toLower("\u03A3\u039F\u03A6\u039F\u03A3 \u039F\u0394\u039F\u03A3."),
            "\u03C3\u03BF\u03C6\u03BF\u03C2 \u03BF\u03B4\u03BF\u03C2.");
}

TEST(Text, JoinedWords) {
  EXPECT_EQ(text::joinedWords(" \t a \u00A0\n b  c\u3000"), std::u32string(U"a b c"));
  EXPECT_EQ(text::joinedWords(" \u2028 "), std::u32string());
}
