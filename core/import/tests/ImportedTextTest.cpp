#include <gtest/gtest.h>

#include <string>

#include "core/import/operations/ImportedText.hpp"

namespace imp = velmora_core::import;

namespace {

// U+2068 first-strong isolate, U+2069 pop directional isolate, U+202E right-to-left override,
// U+2067 right-to-left isolate.
const std::string fsi = "\u2068";
const std::string pdi = "\u2069";
const std::string rlo = "\u202E";
const std::string rli = "\u2067";

std::size_t characters(const std::string& text) {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

}  // namespace

TEST(ImportedText, ControlsAreDroppedAndWhiteSpaceControlsBecomeSpaces) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"plain words", "plain words"},
      {"a\x1b[31mb", "a[31mb"},
      {std::string("nul\0byte", 8), "nulbyte"},
      {"one\ntwo\r\nthree\tfour", "one two  three four"},
      {"c1\u0085next\u0080\u009F\u007F", "c1 next"},
      {"\u00A0kept\u200Bformat", "\u00A0kept\u200Bformat"},
  };
  for (const auto& c : cases) EXPECT_EQ(imp::without_controls(c.in), c.out) << c.in;
}

TEST(ImportedText, BidiControlsAreIsolatedWithinTheLimit) {
  const struct {
    std::string in;
    std::size_t limit;
    std::string out;
  } cases[] = {
      // Without bidi controls: cut and trimmed at the end, nothing added.
      {"Work", 40, "Work"},
      {"abc def", 4, "abc"},
      // An override is held inside an isolate.
      {"evil" + rlo + "gpj.exe", 40, fsi + "evil" + rlo + "gpj.exe" + pdi},
      // An isolate end the text did not open is dropped; one it left open is closed.
      {pdi + "a" + rli + "b", 40, fsi + "a" + rli + "b" + pdi + pdi},
      // Cut so that the closing marks fit too.
      {rlo + "abcdefgh", 6, fsi + rlo + "abc" + pdi},
      {"ab" + rli + "cdefgh", 7, fsi + "ab" + rli + "c" + pdi + pdi},
      {"ab " + rlo + "cd", 5, fsi + "ab" + pdi},
  };
  for (const auto& c : cases) {
    const std::string fitted = imp::fitted(c.in, c.limit);
    EXPECT_EQ(fitted, c.out) << c.in;
    EXPECT_LE(characters(fitted), c.limit) << c.in;
  }
}

TEST(ImportedText, TitlesAreCappedAsPageTitlesAre) {
  EXPECT_EQ(imp::imported_title("  A\x07title\nwith\tbreaks \x1b "), "Atitle with breaks");
  EXPECT_EQ(imp::imported_title(std::string(100000, 'x')), std::string(1024, 'x'));
  const std::string overridden = imp::imported_title(rlo + std::string(5000, 'y'));
  EXPECT_EQ(characters(overridden), 1024u);
  EXPECT_TRUE(overridden.starts_with(fsi + rlo + "yyy"));
  EXPECT_TRUE(overridden.ends_with("y" + pdi));
}
