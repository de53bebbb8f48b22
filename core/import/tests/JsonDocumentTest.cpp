/*
 * Checks how JSON text becomes a document of typed values and where failures are placed. Each test
 * parses a text, asserts that the result holds a document or a failure, and only then reads
 * through the root or the error. Malformed JSON fails in the parse itself, while well-formed JSON
 * of the wrong form fails later, when members are picked or converted.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/import/json/JsonDocument.hpp"
#include "core/import/json/JsonShape.hpp"

namespace json = velmora_import::json;

TEST(JsonDocument, TellsNumberFormsApart) {
  const auto doc = json::Document::parse(R"([1, -1, -0, 1.0, 1e0, 18446744073709551615, 18446744073709551616])");
  ASSERT_TRUE(doc.has_value());
  std::vector<json::Kind> kinds;
  for (const auto v : doc->root().children()) kinds.push_back(v.kind());
  using K = json::Kind;
  // -0 is negative by its sign although its value is zero, and 1e0 is a fraction by its exponent.
  // 18446744073709551615 is the largest unsigned 64-bit number, so it stays whole; the next number
  // no longer fits and becomes a fraction.
  EXPECT_EQ(kinds,
            (std::vector<K>{K::whole, K::negative, K::negative, K::fraction, K::fraction, K::whole, K::fraction}));
}

TEST(JsonDocument, RefusesWhatIsNotOneJsonValue) {
  const char* cases[] = {
      "", "{} x", "\xEF\xBB\xBF{}", "[1,]", "{\"a\":1e400}", "\"\xFF\"", "// c\n{}", "{\"a\" 1}", "[\"\\ud800\"]",
  };
  for (const char* text : cases) {
    const auto doc = json::Document::parse(text);
    ASSERT_FALSE(doc.has_value()) << text;
    EXPECT_EQ(doc.error().kind, json::Failure::Kind::notJson) << text;
  }
  EXPECT_TRUE(json::Document::parse(" \t\r\n{}\n ").has_value());
}

TEST(JsonDocument, NestingStopsAt127Levels) {
  const auto nested = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
  EXPECT_TRUE(json::Document::parse(nested(127)).has_value());
  const auto deep = json::Document::parse(nested(128));
  ASSERT_FALSE(deep.has_value());
  EXPECT_EQ(deep.error().kind, json::Failure::Kind::notJson);
  // Far deeper input fails the same way without exhausting the stack.
  EXPECT_FALSE(json::Document::parse(nested(100000)).has_value());
}

TEST(JsonDocument, MembersKeepOrderAndRepeats) {
  const auto doc = json::Document::parse(R"({"a": [1, {"x": 2}], "b": "t", "a": null})");
  ASSERT_TRUE(doc.has_value());
  std::vector<std::string> names;
  const auto members = doc->root().children();
  // The iterator is used directly because the member name comes from it, not from the value it
  // points at.
  for (auto it = members.begin(); it != members.end(); ++it) names.emplace_back(it.memberName());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "a"}));
  EXPECT_EQ(doc->root().size(), 3u);

  // A listed member given twice is a shape failure at its second name; unlisted repeats pass.
  const auto twice = json::pick<1>(doc->root(), {"a"});
  ASSERT_FALSE(twice.has_value());
  EXPECT_EQ(twice.error().kind, json::Failure::Kind::shape);
  const auto once = json::pick<1>(doc->root(), {"b"});
  ASSERT_TRUE(once.has_value());
  EXPECT_EQ((*once)[0]->text(), "t");
}

TEST(JsonDocument, ShapeFailurePointsAtTheValue) {
  const auto doc = json::Document::parse("{\n  \"name\": 5\n}");
  ASSERT_TRUE(doc.has_value());
  const auto m = json::pick<1>(doc->root(), {"name"});
  ASSERT_TRUE(m.has_value());
  const auto text = json::optionalText((*m)[0]);
  ASSERT_FALSE(text.has_value());
  // The first 25 characters end just after the line number, so the column is left open.
  EXPECT_EQ(json::error_text(text.error()).substr(0, 25), "unexpected shape (line 2,");
}
