/*
 * Feeds small Arc sidebar documents, built as JSON text, to arc::parse and checks the record, the
 * counts or the failure text that comes back. The builders splice their arguments in as raw JSON,
 * so a test nests them: sidebar() takes what space(), container(), tabItem() and listItem()
 * return, joined with commas. A space names its pinned container by ID, that container lists child
 * IDs, and parse follows those IDs through the items list. Tests that expect success go through
 * parsed(), while the failure test calls arc::parse itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/import/arc/ArcReader.hpp"
#include "core/import/tests/ImportedItems.hpp"

namespace arc = velmora_import::arc;
using velmora_import::file::FavoriteGroup;
using velmora_import::file::Item;
using velmora_test::folder;
using velmora_test::tab;

namespace {

// A sidebar file with one usable container.
std::string sidebar(std::string_view spaces, std::string_view items, std::string_view topApps = "null") {
  // The leading container has neither spaces nor items, so each document built here also needs the
  // reader to pass over an unusable container. The spaces and items arguments are the insides of
  // JSON arrays, whereas topApps is a whole JSON value, which lets a test pass null, an object or
  // a string.
  return R"({"version": 1, "sidebar": {"containers": [{"global": {}}, {"spaces": [)" + std::string(spaces) +
         R"(], "items": [)" + std::string(items) + R"(], "topAppsContainerIDs": )" + std::string(topApps) + "}]}}";
}

// containerIDs alternates labels and IDs, so the pinned container is the ID that follows "pinned".
// The extra text lands after the closing bracket of that array and must therefore start with a
// comma.
std::string space(std::string_view title, std::string_view pinnedId, std::string_view extra = "") {
  return R"({"title": ")" + std::string(title) + R"(", "containerIDs": ["unpinned", "u", "pinned", ")" +
         std::string(pinnedId) + R"("])" + std::string(extra) + "}";
}

// The children are passed with their JSON quotes, as in "a", "b", because the text goes between
// the brackets unchanged.
std::string container(std::string_view id, std::string_view children) {
  return R"({"id": ")" + std::string(id) + R"(", "childrenIds": [)" + std::string(children) +
         R"(], "data": {"itemContainer": {}}})";
}

// The saved title is fixed at "saved", so a tab built without a title is expected under that name.
std::string tabItem(std::string_view id, std::string_view url, std::string_view title = "") {
  return R"({"id": ")" + std::string(id) + R"(", "title": ")" + std::string(title) +
         R"(", "data": {"tab": {"savedURL": ")" + std::string(url) + R"(", "savedTitle": "saved"}}})";
}

// The kind becomes the only key inside data, and that key is what makes the item a folder ("list")
// or a split view ("splitView").
std::string listItem(std::string_view id, std::string_view title, std::string_view children,
                     std::string_view kind = "list") {
  return R"({"id": ")" + std::string(id) + R"(", "title": ")" + std::string(title) + R"(", "childrenIds": [)" +
         std::string(children) + R"(], "data": {")" + std::string(kind) + R"(": {}}})";
}

// Uses EXPECT because gtest's ASSERT macros return without a value and don't compile in a function
// that returns one. After a failure the test goes on with an empty Parsed.
arc::Parsed parsed(const std::string& bytes) {
  auto result = arc::parse(bytes);
  EXPECT_TRUE(result.has_value()) << (result ? "" : result.error());
  return result ? std::move(*result) : arc::Parsed{};
}

}  // namespace

// The first row has both a wrong version and no container, which fixes that the version is
// reported first. A null spaces member counts as an absent one, so that container is unusable
// rather than malformed.
TEST(ArcReader, FailureTexts) {
  const struct {
    std::string file;
    std::string text;
  } cases[] = {
      {R"({"version": 2, "sidebar": {}})", "version 2"},
      {R"({"sidebar": {"containers": [{"spaces": [], "items": []}]}})", "no version"},
      {R"({"version": 1, "sidebar": {"containers": [{"spaces": []}]}})", "no sidebar container"},
      {R"({"version": 1})", "no sidebar container"},
      {R"({"version": 1, "sidebar": {"containers": [{"spaces": null, "items": []}]}})", "no sidebar container"},
      {sidebar("", "", R"(["a"])"), "favourites list has an odd count"},
      {sidebar("", "", R"([{}, 5])"), "a favourites root isn't an ID"},
      {sidebar("", "", R"({})"), "favourites aren't a list"},
      {sidebar("", "", R"("x")"), "favourites aren't a list"},
  };
  for (const auto& c : cases) {
    const auto result = arc::parse(c.file);
    ASSERT_FALSE(result.has_value()) << c.file;
    EXPECT_EQ(result.error(), c.text);
  }
  // Wrong kinds inside a usable container: a number among the spaces, null among the items, an
  // item without an ID, containerIDs that isn't a list and a child ID that isn't a string. Only
  // the start of the text is compared, since the position after it differs by document.
  for (const std::string& shape :
       {sidebar("5", ""), sidebar("", "null"), sidebar("", R"({"title": "no id"})"),
        sidebar(R"({"containerIDs": "x"})", ""), sidebar("", R"({"id": "a", "childrenIds": [1]})")}) {
    const auto result = arc::parse(shape);
    ASSERT_FALSE(result.has_value()) << shape;
    EXPECT_TRUE(result.error().starts_with("unexpected shape (")) << result.error();
  }
}

// The first container has spaces but no items, so the second is taken. The bare "id" strings that
// sit between the objects in both lists are passed over without being counted as skipped.
TEST(ArcReader, FirstContainerWithSpacesAndItemsIsUsed) {
  const auto result =
      parsed(R"({"version": 1, "sidebar": {"containers": [{"spaces": ["x"]}, {"spaces": ["id", )" + space("Home", "p") +
             R"(], "items": ["id", )" + container("p", R"("t")") + "," + tabItem("t", "https://t", "T") + "]}]}}");
  ASSERT_EQ(result.file.spaces.size(), 1u);
  EXPECT_EQ(result.file.source, "arc");
  EXPECT_EQ(result.file.spaces[0].name, "Home");
  EXPECT_EQ(result.file.spaces[0].pinned, (std::vector<Item>{tab("T", "https://t")}));
  EXPECT_EQ(result.counts, (arc::Counts{1, 1, 0, 0, 0}));

  // A spaces list that holds nothing but strings is valid and gives no spaces.
  const auto idsOnly = parsed(sidebar(R"("a", "b")", ""));
  EXPECT_TRUE(idsOnly.file.spaces.empty());
  EXPECT_EQ(idsOnly.counts.spaces, 0u);
}

// The titles here cover the fallbacks: an empty or absent title gives way to savedTitle, and with
// neither the name is empty. A list with an empty title becomes a folder without a name. The blank
// space name comes through untouched, and the empty emoji_v2 gives way to emoji.
TEST(ArcReader, WalksFoldersSplitViewsAndTabs) {
  const auto result = parsed(sidebar(
      space("  ", "p", R"(, "customInfo": {"iconType": {"emoji": "🙂", "emoji_v2": ""}})"),
      container("p", R"("f", "s", "file", "caps", "titled", "bare", "tabkids", "nodata", "missing", "f")") + "," +
          listItem("f", "", R"("a", "empty")") + "," + listItem("empty", "Empty", R"("g")") + "," +
          R"({"id": "g", "data": {"tab": {"savedURL": "ftp://g"}}})" + "," + tabItem("a", "https://a", "A") + "," +
          listItem("s", "ignored", R"("s1", "s2")", "splitView") + "," + tabItem("s1", "https://s1") + "," +
          tabItem("s2", "https://s2") + "," + tabItem("file", "file:///etc/passwd") + "," +
          tabItem("caps", "HTTPS://CAPS", "Caps") + "," +
          R"({"id": "titled", "title": "", "data": {"tab": {"savedURL": "https://x", "savedTitle": "Saved"}}})" + "," +
          R"({"id": "bare", "data": {"tab": {"savedURL": "https://y"}}})" + "," +
          R"({"id": "tabkids", "childrenIds": ["k1", "k2"], "data": {"tab": {"savedURL": "https://z"}}})" + "," +
          R"({"id": "nodata", "childrenIds": ["k3"]})"));
  ASSERT_EQ(result.file.spaces.size(), 1u);
  const auto& s = result.file.spaces[0];
  EXPECT_EQ(s.name, "  ");
  EXPECT_EQ(s.emoji, "🙂");
  // The split view leaves no trace of its own: its two tabs stand in its place and it counts
  // neither as a folder nor as skipped. "Empty" stays although its one child was refused. The
  // scheme test ignores case and the address keeps its capitals.
  EXPECT_EQ(s.pinned,
            (std::vector<Item>{folder(std::nullopt, {tab("A", "https://a"), folder("Empty", {})}),
                               tab("saved", "https://s1"), tab("saved", "https://s2"), tab("Caps", "HTTPS://CAPS"),
                               tab("Saved", "https://x"), tab("", "https://y"), tab("", "https://z")}));
  // ftp 1, file 1, the tab's two children 2, no data 1 and its child 1, missing 1, repeated f 1.
  EXPECT_EQ(result.counts, (arc::Counts{1, 7, 2, 0, 8}));
}

// "loop" lists itself as its first child. The second visit is skipped and counted once, and the
// walk still goes on to the tab after it.
TEST(ArcReader, CyclesAreWalkedOnce) {
  const auto result =
      parsed(sidebar(space("S", "p"), container("p", R"("loop")") + "," + listItem("loop", "L", R"("loop", "t")") +
                                          "," + tabItem("t", "https://t", "T")));
  EXPECT_EQ(result.file.spaces[0].pinned, (std::vector<Item>{folder("L", {tab("T", "https://t")})}));
  EXPECT_EQ(result.counts.skipped, 1u);
}

TEST(ArcReader, FoldersOpenThirtyTwoLevels) {
  std::string items = container("p", R"("f0")");
  for (int i = 0; i < 40; ++i) {
    // Each folder holds the next, from f0 to f39, and the last one holds nothing.
    const std::string child = i + 1 < 40 ? "\"f" + std::to_string(i + 1) + "\"" : "";
    items += "," + listItem("f" + std::to_string(i), "F", child);
  }
  const auto result = parsed(sidebar(space("S", "p"), items));
  // Levels 0 to 31 open; the folder at depth 32 counts 1 and the seven below it 1 each.
  EXPECT_EQ(result.counts.folders, 32u);
  // 40 folders less the 32 opened leaves 8, so what lies below the limit is counted item by item
  // and not as one lost subtree.
  EXPECT_EQ(result.counts.skipped, 8u);
}

// Profile values are arbitrary JSON, numbered in the order they are first met, spaces before
// favourites. The default profile and a space without one share 0. The favourites list holds pairs
// of a profile and a root ID, so "x" appears twice and its two roots join one group.
TEST(ArcReader, ProfilesGetNumbersAndFavouritesGroupByThem) {
  const auto result = parsed(sidebar(
      R"({"profile": {"default": true}}, {}, {"profile": {"directoryBasename": 1}}, {"profile": {"directoryBasename": 1}}, {"profile": "x"})",
      container("r1", R"("a")") + "," + container("r2", R"("b")") + "," + container("r3", R"("c")") + "," +
          container("r4", R"("d")") + "," + tabItem("a", "https://a") + "," + tabItem("b", "https://b") + "," +
          tabItem("c", "https://c") + "," + tabItem("d", "https://d"),
      R"([{"default": false}, "r1", "x", "r2", {"directoryBasename": 1.0}, "r3", "x", "r4", {}, "nothing"])"));
  std::vector<std::uint32_t> profiles;
  for (const auto& s : result.file.spaces) profiles.push_back(s.profile);
  EXPECT_EQ(profiles, (std::vector<std::uint32_t>{0, 0, 1, 1, 2}));
  // {"default": false} is 3, "x" is 2, 1.0 is not 1 so it is 4; the empty object, 5, has no items.
  EXPECT_EQ(result.file.favorites,
            (std::vector<FavoriteGroup>{{2, {tab("saved", "https://b"), tab("saved", "https://d")}},
                                        {3, {tab("saved", "https://a")}},
                                        {4, {tab("saved", "https://c")}}}));
  // The one skipped entry is "nothing", a root ID that no item has.
  EXPECT_EQ(result.counts, (arc::Counts{5, 0, 0, 4, 1}));
}

// Null and an empty list both mean that there are no favourites, while an object or a string in
// the same place is a failure.
TEST(ArcReader, EmptyOrNullFavouritesGiveNone) {
  for (const char* topApps : {"null", "[]"}) {
    const auto result = parsed(sidebar("", "", topApps));
    EXPECT_TRUE(result.file.favorites.empty());
  }
}
