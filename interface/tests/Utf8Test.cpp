/*
 * Runs one table of inputs through both the lenient decoder and the validity check, so the two
 * cannot disagree about which bytes are well formed.
 */
#include <gtest/gtest.h>

#include "interface/wire/Utf8.hpp"

namespace velmora_interface::utf8 {
namespace {

TEST(Utf8, LenientDecodingReplacesEachBadByte) {
  const std::string bad = "\xEF\xBF\xBD";
  // Surrogates, overlong forms and values above U+10FFFF get one replacement per byte, so F4 90 80
  // 80 gives four. Some literals are split because a hex escape would otherwise swallow a
  // following digit or "b".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"plain text", "plain text"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"\xFF", bad},
      {"a\xC3", "a" + bad},
      {"a\x80"
       "b",
       "a" + bad + "b"},
      {"\xED\xA0\x80", bad + bad + bad},
      {"\xC0\xAF ok \xF4\x90\x80\x80", bad + bad + " ok " + bad + bad + bad + bad},
      // Bad bytes before, at and after an eight-byte boundary of a long ASCII run.
      {"1234567\xFF"
       "89abcdefghi",
       "1234567" + bad + "89abcdefghi"},
      {"12345678\xFF"
       "9abcdefghi",
       "12345678" + bad + "9abcdefghi"},
      {"0123456789abcdefg\xC3\xA9hijklmnopqrstu\x80", "0123456789abcdefg\xC3\xA9hijklmnopqrstu" + bad},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(lenient(in), out);
    // Input is valid exactly when lenient decoding leaves it unchanged.
    EXPECT_EQ(isValid(in), in == out);
  }
}

}  // namespace
}  // namespace velmora_interface::utf8
