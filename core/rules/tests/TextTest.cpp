#include <gtest/gtest.h>

#include "core/rules/text/Text.hpp"

namespace text = velmora_core::text;

TEST(Text, IllFormedBytesReadAsReplacementCharacters) {
  EXPECT_EQ(text::scalars("a\xFF"
                          "b"),
            std::u32string(U"a\uFFFDb"));
  // A sequence cut off at the end never reads past it.
  EXPECT_EQ(text::scalars("\xE2\x82"), std::u32string(U"\uFFFD\uFFFD"));
  EXPECT_EQ(text::toUtf8(text::scalars("é€𝄞")), "é€𝄞");
}

TEST(Text, TrimsUnicodeWhiteSpace) {
  EXPECT_EQ(text::trimWhiteSpace("\u00A0\u3000 name \t\n"), "name");
  EXPECT_EQ(text::trimWhiteSpace("   "), "");
}

TEST(Text, LowerCasingIsFullAndKnowsFinalSigma) {
  EXPECT_EQ(text::toLower("ΟΔΟΣ"), "οδος");
  EXPECT_EQ(text::toLower("İ"), "i̇");
  EXPECT_EQ(text::asciiLower("ÀBC"), "Àbc");
}

TEST(Text, AsciiCaseInsensitiveCompareLeavesOtherBytesExact) {
  EXPECT_TRUE(text::asciiEqualIgnoringCase("MailTo", "mailto"));
  EXPECT_FALSE(text::asciiEqualIgnoringCase("É", "é"));
}

TEST(Text, Properties) {
  EXPECT_TRUE(text::isNumeric(U'٣'));
  EXPECT_TRUE(text::isNumeric(U'Ⅻ'));
  EXPECT_TRUE(text::isNumeric(U'½'));
  EXPECT_TRUE(text::isAlphabetic(U'ß'));
  EXPECT_FALSE(text::isAlphabetic(U'-'));
  EXPECT_TRUE(text::isWhiteSpace(U'\u2028'));
}

TEST(Text, UpperCasingIsFull) {
  EXPECT_EQ(text::toUpper("stra\u00DFe 1a-b"), "STRASSE 1A-B");
  EXPECT_EQ(text::toUpper("\u00E9cole"), "\u00C9COLE");
  EXPECT_EQ(text::toUpper("a\xFF"), "A\uFFFD");
}
