/*
 * A Selection is a table saying which members of a JSON document are to be kept; these tests parse
 * short texts with one and look at what remains. Where members are passed over, the result is
 * compared with a parse of the whole text, since selecting must change neither which texts are
 * accepted nor the places reported in failures. The last test lends one Buffers object to several
 * parses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/import/json/JsonDocument.hpp"
#include "core/import/json/JsonShape.hpp"

namespace json = velmora_import::json;

namespace {

using Member = json::Selection::Member;
using Reading = json::Document::Reading;

// A top-level object read for "keep" (whole) and "list", whose elements are read for "a" only.
enum : std::uint8_t { whole, top, list, element };
// Each pair is a member name and the record by which its value is read.
constexpr Member topMembers[] = {{"keep", whole}, {"list", list}};
constexpr Member elementMembers[] = {{"a", whole}};
// Records are found by position, so their order has to match the enumerators: whole is the empty
// record, top lists two members, list names no members but gives the record for its elements, and
// element keeps "a".
constexpr json::Selection::Record records[] = {{}, {topMembers}, {{}, element}, {elementMembers}};
constexpr json::Selection selection{records, top};

// The name belongs to the iterator and not to the value, hence the explicit loop. Repeated names
// are listed as often as they occur.
std::vector<std::string> names(const json::Value& object) {
  std::vector<std::string> out;
  const auto members = object.children();
  for (auto it = members.begin(); it != members.end(); ++it) out.emplace_back(it.memberName());
  return out;
}

// For 2 levels this gives "[[]]".
std::string nested(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

}  // namespace

TEST(Selection, KeepsOnlyTheMembersRead) {
  const std::string text = R"({"skip": {"deep": [1, {"x": "\u00e9"}]}, "keep": {"y": [true, {"z": null}]},)"
                           R"( "list": [{"b": 2, "a": 1, "a": [3]}, 7, [{"b": 1}], {"a": {"c": 4}}], "skip": -1.5})";
  // Both ways of reading must give the same result.
  for (const auto reading : {Reading::quickFirst, Reading::libraryOnly}) {
    const auto document = json::Document::parse(text, {.reading = reading, .selection = &selection});
    ASSERT_TRUE(document.has_value());
    const json::Value root = document->root();
    EXPECT_EQ(names(root), (std::vector<std::string>{"keep", "list"}));
    // The size counts kept members only: 2 of the 4 in the text.
    EXPECT_EQ(root.size(), 2u);

    // The slots follow the order of the names asked for. Two dereferences are needed below, one
    // for the result of pick and one for the slot.
    const auto m = json::pick<2>(root, {"keep", "list"});
    ASSERT_TRUE(m.has_value());
    // Kept whole: every member below it.
    const json::Value keep = *(*m)[0];
    EXPECT_EQ(names(keep), (std::vector<std::string>{"y"}));
    const json::Value y = *(*json::pick<1>(keep, {"y"}))[0];
    ASSERT_EQ(y.size(), 2u);
    auto second = y.children().begin();
    ++second;
    EXPECT_EQ(names(*second), (std::vector<std::string>{"z"}));

    // Each element read for "a" alone; a repeat of a member read stays, so it is still refused.
    std::vector<json::Value> elements;
    for (const json::Value element : (*m)[1]->children()) elements.push_back(element);
    ASSERT_EQ(elements.size(), 4u);
    EXPECT_EQ(names(elements[0]), (std::vector<std::string>{"a", "a"}));
    EXPECT_FALSE(json::pick<1>(elements[0], {"a"}).has_value());
    // A number where an object is expected comes through unchanged; refusing it is left to whoever
    // reads it.
    EXPECT_EQ(elements[1].whole(), 7u);
    // An array where an object is read keeps its elements, an object read by "a" keeps it whole.
    ASSERT_EQ(elements[2].kind(), json::Kind::array);
    EXPECT_EQ(names(*elements[2].children().begin()), (std::vector<std::string>{"b"}));
    EXPECT_EQ(names(*(*json::pick<1>(elements[3], {"a"}))[0]), (std::vector<std::string>{"c"}));
  }
}

TEST(Selection, MembersPassedOverAreStillReadAsJson) {
  // Their nesting counts: 127 levels in all are read, 128 fail where the whole document fails.
  const std::string within = R"({"skip": )" + nested(126) + R"(, "keep": 1})";
  const std::string beyond = "{\n\"skip\": " + nested(127) + R"(, "keep": 1})";
  // The outer object is one level and the arrays are 126, which makes 127.
  EXPECT_TRUE(json::Document::parse(within, {.selection = &selection}).has_value());
  const auto whole = json::Document::parse(beyond);
  const auto selected = json::Document::parse(beyond, {.selection = &selection});
  ASSERT_FALSE(whole.has_value());
  ASSERT_FALSE(selected.has_value());
  EXPECT_EQ(selected.error(), whole.error());
  EXPECT_EQ(json::error_text(selected.error()), "not JSON (line 2, column 135)");

  const auto broken = json::Document::parse("{\"skip\": {\"a\": [1,]}, \"keep\": 1}", {.selection = &selection});
  ASSERT_FALSE(broken.has_value());
  // Column 19 is the bracket right after the trailing comma, although it lies inside a member that
  // is passed over.
  EXPECT_EQ(json::error_text(broken.error()), "not JSON (line 1, column 19)");
}

TEST(Selection, ShapeFailuresKeepTheirPlaceAfterMembersPassedOver) {
  const std::string text =
      "{\"skip\": [1,\n  2, {\"x\": 3}],\n \"list\": [\n  {\"b\": {}, \"a\": 1},\n  5, {\"a\": 2}]}";
  const auto whole = json::Document::parse(text);
  const auto selected = json::Document::parse(text, {.selection = &selection});
  ASSERT_TRUE(whole.has_value());
  ASSERT_TRUE(selected.has_value());
  const auto placed = [](const json::Document& document) {
    // "keep" is absent from this text. That leaves its slot empty and does not make pick fail.
    const json::Value list = *(*json::pick<2>(document.root(), {"keep", "list"}))[1];
    std::vector<std::string> out;
    // Asks each element for the failure it would report, which reveals its place without anything
    // having gone wrong.
    for (const json::Value element : list.children()) out.push_back(json::error_text(element.shape()));
    return out;
  };
  EXPECT_EQ(placed(*selected), placed(*whole));
  EXPECT_EQ(placed(*selected)[1], "unexpected shape (line 5, column 4)");
}

TEST(Selection, BuffersServeOneDocumentAtATime) {
  // Declared ahead of the documents, so it outlives them.
  json::Buffers buffers;
  const std::string first = R"({"keep": "first", "list": [{"a": 1}]})";
  const std::string second = R"({"keep": ["second", "text"], "list": []})";
  // The two texts hold "keep" in different forms: a string is returned as it is, an array by its
  // first element.
  const auto keptText = [](const json::Document& document) {
    const json::Value keep = *(*json::pick<1>(document.root(), {"keep"}))[0];
    return std::string(keep.kind() == json::Kind::string ? keep.text() : (*keep.children().begin()).text());
  };
  {
    const auto a = json::Document::parse(first, {.selection = &selection, .buffers = &buffers});
    ASSERT_TRUE(a.has_value());
    // Read while the buffers are lent: a document of its own, and the first one stays whole.
    const auto b = json::Document::parse(second, {.selection = &selection, .buffers = &buffers});
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(keptText(*a), "first");
    EXPECT_EQ(keptText(*b), "second");
  }
  // The block has ended and its documents are gone, so the buffers can be lent again. Nothing of
  // the earlier texts may show in this one.
  const auto c = json::Document::parse(second, {.selection = &selection, .buffers = &buffers});
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(keptText(*c), "second");
}
