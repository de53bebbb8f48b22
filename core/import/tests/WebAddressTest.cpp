/*
 * Two small contracts are checked here: which addresses is_web_address accepts, and how JSON
 * failures are worded and placed. The first runs through a table of addresses, the second builds
 * failures by hand and then provokes real ones with Document::parse.
 */
#include <gtest/gtest.h>

#include "core/import/WebAddress.hpp"
#include "core/import/json/JsonDocument.hpp"

TEST(WebAddress, PassesOnlyHttpAndHttpsWithSomethingAfterTheScheme) {
  // The scheme matches in any letter case, but "://" must follow it directly with at least one
  // character after it. A leading space is enough to fail.
  const struct {
    const char* address;
    bool web;
  } cases[] = {
      {"http://", false},
      {"https://", false},
      {"HTTP://a", true},
      {"hTTps://a", true},
      {" http://a", false},
      {"file:///tmp", false},
      {"ftp://host", false},
      {"about:blank", false},
      {"", false},
      {"https:/x", false},
      {"http://x", true},
      {"httpS://a", true},
      {"httpx://a", false},
      {"https:x//a", false},
      {"http:/s//", false},
      {"javascript:alert(1)", false},
      {"https://example.org/", true},
  };
  for (const auto& c : cases) EXPECT_EQ(velmora_import::is_web_address(c.address), c.web) << c.address;
}

TEST(JsonFailureWords, NotJsonAndShapeCarryLineAndColumn) {
  namespace json = velmora_import::json;
  EXPECT_EQ(json::error_text({json::Failure::Kind::notJson, 3, 7}), "not JSON (line 3, column 7)");
  EXPECT_EQ(json::error_text({json::Failure::Kind::shape, 1, 12}), "unexpected shape (line 1, column 12)");

  // A trailing comma and a document cut off are not JSON; the place counts lines from 1.
  const auto comma = json::Document::parse("{\n  \"a\": 1,\n}");
  ASSERT_FALSE(comma.has_value());
  EXPECT_EQ(comma.error().kind, json::Failure::Kind::notJson);
  EXPECT_EQ(comma.error().line, 3u);
  const auto cut = json::Document::parse("{\"a\": [1, 2");
  ASSERT_FALSE(cut.has_value());
  EXPECT_EQ(cut.error().kind, json::Failure::Kind::notJson);
  EXPECT_EQ(cut.error().line, 1u);
}
