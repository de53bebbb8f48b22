/*
 * These tests fix the exact text that to_json writes for a SidebarFile and what from_json accepts
 * in return. Writing is checked byte for byte, including member order and escapes, and several
 * records are read back and compared with the original. Reading is checked for its refusals, its
 * defaults and its two kinds of error: NotASidebarFile for content that does not fit, and
 * NewerVersion for a later format.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/import/file/SidebarJson.hpp"
#include "core/import/tests/ImportedItems.hpp"

namespace file = velmora_import::file;
using file::FavoriteGroup;
using file::FileError;
using file::Item;
using file::SidebarFile;
using file::Space;
using velmora_test::folder;
using velmora_test::tab;

namespace {

// True for NotASidebarFile alone; a NewerVersion error gives false.
bool refused(std::string_view bytes) {
  const auto read = file::from_json(bytes);
  return !read && std::holds_alternative<FileError::NotASidebarFile>(read.error().value);
}

// The header is valid, so a refusal can only come from the spaces passed in.
std::string withSpaces(std::string_view spaces) {
  return R"({"format": "velmora-sidebar", "version": 1, "source": "arc", "spaces": )" + std::string(spaces) + "}";
}

}  // namespace

TEST(SidebarFile, EmptyRecordIsWrittenAsSevenLines) {
  const auto written = file::to_json(SidebarFile::new_("safari", {}, {}));
  ASSERT_TRUE(written.has_value());
  // Both lists are written even when empty, each on one line, and no line break follows the last
  // brace.
  EXPECT_EQ(*written,
            "{\n  \"format\": \"velmora-sidebar\",\n  \"version\": 1,\n  \"source\": \"safari\",\n  \"spaces\": [],\n"
            "  \"favorites\": []\n}");
}

TEST(SidebarFile, WritesMembersInOrderLeavingAbsentTextsOut) {
  // An absent name or emoji leaves its member out, while an empty title and a profile of 0 are
  // written. The folder has neither name nor items, so only its empty list appears.
  const auto record = SidebarFile::new_(
      "arc", {Space{std::nullopt, std::nullopt, 0, {}}, Space{"Work", "💼", 2, {tab("", "https://a"), folder({}, {})}}},
      {FavoriteGroup{1, {tab("T", "http://b")}}});
  const auto written = file::to_json(record);
  ASSERT_TRUE(written.has_value());
  EXPECT_EQ(*written, R"({
  "format": "velmora-sidebar",
  "version": 1,
  "source": "arc",
  "spaces": [
    {
      "profile": 0,
      "pinned": []
    },
    {
      "name": "Work",
      "emoji": "💼",
      "profile": 2,
      "pinned": [
        {
          "type": "tab",
          "title": "",
          "url": "https://a"
        },
        {
          "type": "folder",
          "items": []
        }
      ]
    }
  ],
  "favorites": [
    {
      "profile": 1,
      "items": [
        {
          "type": "tab",
          "title": "T",
          "url": "http://b"
        }
      ]
    }
  ]
})");
}

TEST(SidebarFile, EscapesTextsAndReadsThemBackUnchanged) {
  // Holds the characters with short escapes, a control character without one, and three that need
  // none: the slash, DEL and a letter outside ASCII.
  const std::string awkward = "q\"b\\t\tn\nf\fr\rb\bc\x01/\x7F é";
  const auto record = SidebarFile::new_("chrome", {Space{awkward, std::nullopt, 7, {tab(awkward, awkward)}}}, {});
  const auto written = file::to_json(record);
  ASSERT_TRUE(written.has_value());
  EXPECT_NE(written->find(R"("q\"b\\t\tn\nf\fr\rb\bc\u0001/)"
                          "\x7F"
                          R"( é")"),
            std::string::npos)
      << *written;
  EXPECT_EQ(file::from_json(*written), record);
}

TEST(SidebarFile, RoundTripsNestedFoldersUpToTheNestingLimit) {
  // Builds from the inside out. Named and unnamed folders alternate, so both forms are read back
  // at depth.
  const auto nest = [](int depth) {
    Item inner = tab("deep", "https://deep");
    for (int i = 0; i < depth; ++i) inner = folder(i % 2 ? std::optional<std::string>("f") : std::nullopt, {inner});
    return SidebarFile::new_("arc", {Space{"S", std::nullopt, 1, {inner}}}, {});
  };
  // A tab inside 61 folders stands at level 127: read back equal.
  const auto fits = nest(61);
  // The file object, the spaces list, the space and its pinned list take 4 levels. Each folder
  // adds 2, its object and its items list, so 61 folders reach 126 and the tab is level 127.
  EXPECT_EQ(file::from_json(*file::to_json(fits)), fits);
  // One folder more is still written, but the file is refused.
  const auto deeper = file::to_json(nest(62));
  ASSERT_TRUE(deeper.has_value());
  // With 62 folders the tab would stand at 4 + 124 + 1 = 129, past the limit. Only reading
  // enforces it, so a record this deep can be written but not read again.
  EXPECT_TRUE(refused(*deeper));
}

TEST(SidebarFile, TextThatIsNotUtf8IsNotWritten) {
  // The byte 0xFF occurs nowhere in valid UTF-8. The whole write fails; the byte is not replaced
  // or escaped.
  const auto written = file::to_json(SidebarFile::new_("arc", {Space{"\xFF", std::nullopt, 0, {}}}, {}));
  ASSERT_FALSE(written.has_value());
  EXPECT_TRUE(std::holds_alternative<FileError::NotWritten>(written.error().value));
}

TEST(SidebarFile, HeaderDecidesNewerVersionBeforeTheBodyIsRead) {
  // Spaces of 5 would be refused in version 1, but the version is judged first, so the answer is
  // NewerVersion.
  const auto newer = file::from_json(R"({"format": "velmora-sidebar", "version": 2, "spaces": 5})");
  ASSERT_FALSE(newer.has_value());
  EXPECT_EQ(newer.error(), FileError{FileError::NewerVersion{2}});
  // The largest 64-bit number is reported in full, and the version may come before the format.
  const auto big = file::from_json(R"({"version": 18446744073709551615, "format": "velmora-sidebar"})");
  ASSERT_FALSE(big.has_value());
  EXPECT_EQ(big.error(), FileError{FileError::NewerVersion{18446744073709551615ull}});
}

TEST(SidebarFile, RefusesEverythingThatIsNotAReadableFile) {
  // The first group damages the header or the top level. Version 1.0 is refused although it equals
  // 1, and so is text after the closing brace. In the spaces, a tab needs its address, type names
  // are matched by exact case, and a known member may not appear twice. The profile 4294967296 is
  // one more than 32 bits can hold.
  const std::string cases[] = {
      R"({"format": "velmora-sidebar", "version": 0, "source": "a"})",
      R"({"format": "velmora-sidebar", "version": 1.0, "source": "a"})",
      R"({"format": "velmora-sidebar", "version": -1, "source": "a"})",
      R"({"format": "velmora-sidebar", "version": "1", "source": "a"})",
      R"({"format": "velmora-sidebar", "source": "a"})",
      R"({"format": "Velmora-sidebar", "version": 1, "source": "a"})",
      R"({"format": "velmora-sidebar", "version": 1})",
      R"({"format": "velmora-sidebar", "version": 1, "source": "a"} x)",
      R"({"format": "velmora-sidebar", "version": 1, "source": "a", "spaces": [], "spaces": []})",
      R"({"format": "velmora-sidebar", "version": 1, "source": "a", "spaces": null})",
      withSpaces(R"([{"pinned": [{"type": "tab", "title": "t"}]}])"),
      withSpaces(R"([{"pinned": [{"type": "tab", "title": null, "url": "u"}]}])"),
      withSpaces(R"([{"pinned": [{"type": "tab", "url": "u", "url": "v"}]}])"),
      withSpaces(R"([{"pinned": [{"type": "Tab", "url": "u"}]}])"),
      withSpaces(R"([{"pinned": [{"type": "link", "url": "u"}]}])"),
      withSpaces(R"([{"pinned": [{"url": "u"}]}])"),
      withSpaces(R"([{"profile": 4294967296}])"),
      withSpaces(R"([{"profile": -1}])"),
      withSpaces(R"([{"profile": null}])"),
      withSpaces(R"([{"pinned": {}}])"),
      "[]",
  };
  for (const auto& bytes : cases) EXPECT_TRUE(refused(bytes)) << bytes;
}

TEST(SidebarFile, ReadsDefaultsAndSkipsUnknownMembers) {
  // Members may come in any order. Unknown ones are skipped even when repeated, and what is known
  // depends on the type: "title" and "url" mean nothing to a folder, nor "items" to a tab, so
  // their odd values do no harm.
  const auto ok = file::from_json(R"({"source": "arc", "version": 1, "format": "velmora-sidebar", "spaces": [
    {},
    {"name": null, "emoji": null, "extra": [1, {"x": null}], "extra": 2},
    {"pinned": [
      {"url": "https://a", "type": "tab"},
      {"type": "folder", "title": "not the name", "url": 5},
      {"type": "folder", "name": "F", "items": [{"type": "tab", "title": "t", "url": "x:y", "items": 1, "items": 2}]}
    ]}],
    "favorites": [{}]} )");
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(ok->spaces.size(), 3u);
  EXPECT_EQ(ok->spaces[0], Space{});
  // A null name or emoji reads as an absent one, unlike a null title or profile, which is refused.
  EXPECT_EQ(ok->spaces[1], Space{});
  EXPECT_EQ(ok->spaces[2].pinned,
            (std::vector<Item>{tab("", "https://a"), folder(std::nullopt, {}), folder("F", {tab("t", "x:y")})}));
  EXPECT_EQ(ok->favorites, (std::vector<FavoriteGroup>{FavoriteGroup{}}));

  const auto bare = file::from_json(R"({"format": "velmora-sidebar", "version": 1, "source": "chrome"})");
  ASSERT_TRUE(bare.has_value());
  // Lists left out of the file read as empty ones.
  EXPECT_EQ(*bare, SidebarFile::new_("chrome", {}, {}));
}
