/*
 * Runs a table of address texts through Url::parse and compares the parts of those that parse.
 * Parsing needs a scheme and refuses raw spaces and ports out of range.
 */
#include <gtest/gtest.h>

#include "shell/browser/Url.hpp"

namespace velmora::browser {
namespace {

// For a row that does not parse, only the text and the parses flag are used.
struct UrlCase {
  const char* text;
  bool parses;
  const char* host;  // "" for none
  std::optional<std::int64_t> port;
  const char* last;
};

TEST(Url, ParseTable) {
  const UrlCase cases[] = {
      {"https://a.example/x/y.html", true, "a.example", std::nullopt, "y.html"},
      {"http://a.example:8080/", true, "a.example", 8080, ""},
      {"file:///home/me/my%20notes.txt", true, "", std::nullopt, "my notes.txt"},
      {"about:blank", true, "", std::nullopt, "blank"},
      {"velmora://welcome", true, "welcome", std::nullopt, ""},
      {"https://B\xC3\xBC"
       "cher.example/",
       true, "xn--bcher-kva.example", std::nullopt, ""},
      {"", false, "", std::nullopt, ""},
      {"a.example/path", false, "", std::nullopt, ""},
      {"https://a.example/with space", false, "", std::nullopt, ""},
      {"http://a.example:70000/", false, "", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    const auto url = Url::parse(c.text);
    ASSERT_EQ(url.has_value(), c.parses) << c.text;
    if (!url) continue;
    // The text stays as given, although the host is converted to its xn-- form and the last path
    // part is decoded, so "my%20notes.txt" reads "my notes.txt".
    EXPECT_EQ(url->text(), c.text);
    EXPECT_EQ(url->host().value_or(""), c.host) << c.text;
    EXPECT_EQ(url->port(), c.port) << c.text;
    EXPECT_EQ(url->lastPathComponent(), c.last) << c.text;
  }
  EXPECT_TRUE(Url::parse("FILE:///x")->isFile());
}

}  // namespace
}  // namespace velmora::browser
