/*
 * Runs `isAbsoluteAddress` over a table of accepted and refused texts, among them a missing
 * scheme, a port above 65535 and unescaped control characters.
 */
#include <gtest/gtest.h>

#include "shell/base/AbsoluteAddress.hpp"

namespace velmora::base {
namespace {

TEST(AbsoluteAddress, OneRuleForEveryAddress) {
  // The NUL case states its length, 18 characters plus the NUL, since a view of the bare literal
  // would end before it.
  const struct {
    std::string_view text;
    bool valid;
  } cases[] = {
      {"https://a.example/x/y.html", true},
      {"http://a/%00", true},
      {"file:///home/me/my%20notes.txt", true},
      {"about:blank", true},
      {"http://a.example:70000/", false},
      {"a.example/path", false},
      {"https://a.example/with space", false},
      {"https://a.example/\t", false},
      {"https://a.example/\x7f", false},
      {std::string_view("https://a.example/\0", 19), false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isAbsoluteAddress(c.text), c.valid) << c.text;
}

}  // namespace
}  // namespace velmora::base
