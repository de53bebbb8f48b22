/*
 * Checks that the Chrome and Arc readers give the same result when they skip members they do not
 * need as when the library reads the document and every value is kept. Each comparison runs a
 * reader twice on the same bytes, once with its default options and once with the options that
 * keep everything, and requires equal values or equal failure texts. Hand-written seeds pin the
 * expected results, and a few broken documents pin the failure places. Fuzz inputs and changed
 * copies of the seeds then widen the comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/import/arc/ArcReader.hpp"
#include "core/import/chrome/ChromeReader.hpp"
#include "core/import/tests/Mutations.hpp"
#include "fuzz/CorpusReplay.hpp"

namespace arc = velmora_import::arc;
namespace chrome = velmora_import::chrome;
namespace json = velmora_import::json;

namespace {

// What the readers give when the JSON library alone reads the document and keeps every value.
const json::ReadOptions everyValue{json::Document::Reading::libraryOnly, json::Keeping::everything};

// Gives the failure text, or "read" for a success, so that a mismatch message shows at once
// whether one side failed or both read different values.
template <class Outcome>
std::string failureOf(const Outcome& outcome) {
  return outcome ? std::string("read") : outcome.error();
}

void expectSameChrome(std::string_view bytes) {
  const auto selected = chrome::bookmark_bar(bytes);
  const auto whole = chrome::bookmark_bar(bytes, everyValue);
  // Equality covers the whole result, so failures must agree in their line and column too. The
  // check is fatal, which lets mutate stop at the first input that differs.
  ASSERT_TRUE(selected == whole) << failureOf(selected) << " / " << failureOf(whole) << "\n" << bytes;
}

void expectSameArc(std::string_view bytes) {
  const auto selected = arc::parse(bytes);
  const auto whole = arc::parse(bytes, everyValue);
  ASSERT_TRUE(selected == whole) << failureOf(selected) << " / " << failureOf(whole) << "\n" << bytes;
}

// Bookmarks with many members the reader passes over, on several lines so that places differ.
const std::string chromeSeed = R"({
  "checksum": "abc",
  "roots": {
    "bookmark_bar": {
      "children": [
        {"date_added": "1", "guid": "g", "meta_info": {"a": [1, {"b": null}], "c": "\u00e9"}, "name": "One", "type": "url", "url": "https://one"},
        {"children": [{"type": "url", "name": "In", "url": "http://in", "children": [{"x": 1}]}], "name": "F", "type": "folder", "id": 5},
        {"type": "separator", "children": [{"type": "url"}, {}]},
        {"type": "url", "url": "javascript:x", "name": "J\"q"}
      ],
      "date_added": "0", "name": "Bar", "type": "folder"
    },
    "other": {"children": [{"type": "url", "name": 5}], "type": "folder"},
    "synced": {"children": []}
  },
  "version": 1,
  "extra": [true, false, -0, 1.5e3]
})";

// Spaces and items mix bare id strings with objects, as the reader must cope with both. Tab t is
// listed as a child of both p and q, and some titles are null or absent.
const std::string arcSeed = R"({"version": 1, "sidebar": {"containers": [{"global": {}}, {
  "spaces": ["s-id", {"id": "s", "title": "Home", "containerIDs": ["unpinned", "u", "pinned", "p"],
    "profile": {"default": true, "x": [1]}, "customInfo": {"iconType": {"emoji_v2": "\ud83d\ude00", "o": 1}, "theme": {"a": 1}}, "createdAt": 1.5},
    {"title": "Work", "containerIDs": ["pinned", "q"], "profile": {"custom": {"_0": {"directoryBasename": "Profile 1"}}}}],
  "items": ["id-only", {"id": "p", "childrenIds": ["t", "f", "sv", "x"], "data": {"itemContainer": {"containerType": {"spaceItems": {"_0": "s"}}}}, "parentID": null},
    {"id": "t", "title": null, "parentID": "p", "childrenIds": [], "data": {"tab": {"savedURL": "https://t", "savedTitle": "T", "savedMuteStatus": "allowAudio", "timeLastActiveAt": 7.5}}, "isUnread": false},
    {"id": "f", "title": "Folder", "childrenIds": ["t2"], "data": {"list": {}}},
    {"id": "t2", "data": {"tab": {"savedURL": "http://t2"}}},
    {"id": "sv", "childrenIds": ["t3"], "data": {"splitView": {"layoutOrientation": "horizontal"}}},
    {"id": "t3", "title": "Three", "data": {"tab": {"savedURL": "https://t3", "savedTitle": "x"}}},
    {"id": "x", "data": {"easel": {}}},
    {"id": "q", "childrenIds": ["t"], "data": {}},
    {"id": "fav", "childrenIds": ["t4"], "data": {}},
    {"id": "t4", "data": {"tab": {"savedURL": "https://fav"}}}
  ],
  "topAppsContainerIDs": [{"default": true}, "fav", {"custom": {"_0": {"directoryBasename": "Profile 1"}}}, "none"]
}]}})";

// Made mostly of JSON punctuation, number characters and the letters of the literals, so that a
// change often turns one token into another instead of only breaking the text.
const std::string alphabet = "{}[]\",:\\/-+.0123456789eEtrufalsn u \t\n\x01\x7F\xC3\xA9";

}  // namespace

TEST(ReaderSelection, SeedsReadAlikeAndAsExpected) {
  expectSameChrome(chromeSeed);
  expectSameArc(arcSeed);
  // Agreement alone would not show that both readings are right, so the results are also compared
  // with fixed numbers. The member "other" holds a name of the wrong kind, 5, and the bar must
  // still be read.
  const auto bar = chrome::bookmark_bar(chromeSeed);
  ASSERT_TRUE(bar.has_value()) << bar.error();
  EXPECT_EQ(bar->items.size(), 2u);
  EXPECT_EQ(bar->skipped, 4u);
  const auto parsed = arc::parse(arcSeed);
  ASSERT_TRUE(parsed.has_value()) << parsed.error();
  EXPECT_EQ(parsed->counts, (arc::Counts{2, 3, 1, 1, 3}));
}

TEST(ReaderSelection, FailuresAfterMembersPassedOverKeepTheirPlace) {
  const struct {
    std::string bytes;
    std::string failure;
  } cases[] = {
      // A member read, of the wrong kind, after members passed over on earlier lines.
      {"{\"version\": 1,\n \"meta\": {\"a\": [1,\n   2]},\n \"roots\": {\"bookmark_bar\": {\"children\": [\n"
       "   {\"guid\": \"x\", \"type\": \"url\",\n    \"name\": 5}]}}}",
       "unexpected shape (line 6, column 14)"},
      // A member read given twice fails at its second name; members passed over may repeat.
      {R"({"version": 1, "roots": {"bookmark_bar": {"children": [{"guid": 1, "guid": 2, "url": "https://a", "url": "https://b"}]}}})",
       "unexpected shape (line 1, column 103)"},
      // Malformed JSON inside a member passed over.
      {"{\"version\": 1, \"other\": {\"x\": [1,]}, \"roots\": {}}", "not JSON (line 1, column 34)"},
  };
  for (const auto& c : cases) {
    const auto selected = chrome::bookmark_bar(c.bytes);
    ASSERT_FALSE(selected.has_value()) << c.bytes;
    EXPECT_EQ(selected.error(), c.failure) << c.bytes;
    // The reading that keeps every value must report the same place, so skipping members cannot
    // shift the line or column.
    expectSameChrome(c.bytes);
  }
  // An Arc item passed over is still checked as JSON, a profile value is compared whole.
  const std::string arcShape =
      R"({"version": 1, "sidebar": {"containers": [{"spaces": [{"profile": {"a": 1, "b": [2]}},)"
      R"( {"profile": {"b": [2], "a": 1}}], "items": [{"id": "i", "x": {"y": [}}]}]}})";
  // The array opened in member x is closed by a brace, so both readings must fail, and with the
  // same text.
  expectSameArc(arcShape);
}

TEST(ReaderSelection, AgreesWithTheWholeDocumentOnFuzzInputsAndMutations) {
  std::size_t replayed = velmora_fuzz::replay_corpus("chrome", expectSameChrome);
  replayed += velmora_fuzz::replay_corpus("arc", expectSameArc);
  // Guards against a replay that finds no inputs and so compares nothing.
  EXPECT_GT(replayed, 0u);
  // The random seed is fixed, so a failing input comes up again on the next run with the same
  // document, alphabet and number of rounds.
  velmora_test::mutate(chromeSeed, alphabet, 4000, 20270105, expectSameChrome);
  velmora_test::mutate(arcSeed, alphabet, 4000, 20270105, expectSameArc);
}
