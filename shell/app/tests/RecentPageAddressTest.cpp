/*
 * Checks which addresses recentPageAddress turns into a value: web, file and velmora addresses
 * pass whatever the case of their scheme, while script, data and about addresses, text without a
 * scheme and empty text give none.
 */
#include <gtest/gtest.h>

#include "shell/app/RecentPageAddress.hpp"

namespace velmora::app {
namespace {

TEST(RecentPageAddress, OpensOnlyTheSchemesTheBrowserNavigates) {
  const std::vector<std::pair<std::string, bool>> cases{
      {"https://example.test/a", true},   {"HTTP://example.test/", true},
      {"file:///home/a/page.html", true}, {"velmora://welcome", true},
      {"javascript:alert(1)", false},     {"JavaScript:alert(document.cookie)", false},
      {"data:text/html,<b>x</b>", false}, {"about:blank", false},
      {"example.test/no-scheme", false},  {"", false},
  };
  for (const auto& [text, opens] : cases) EXPECT_EQ(recentPageAddress(text).has_value(), opens) << text;
}

}  // namespace
}  // namespace velmora::app
