/*
 * Covers the steps that turn Chrome's files into a sidebar record: profiles() reads the profile
 * list from the Local State text, bookmark_bar() reads one bookmarks file into items and a skipped
 * count, then() joins two such bars, and sidebar() builds the record from profiles paired with
 * their bars. ProfileFolder is the key that ties a profile to its folder and sets the order among
 * equal names. Each step is tested on its own with JSON text built here, so no files are read.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/import/chrome/ChromeReader.hpp"
#include "core/import/tests/ImportedItems.hpp"

namespace chrome = velmora_import::chrome;
using chrome::ChromeProfile;
using chrome::ProfileFolder;
using velmora_import::file::Item;
using velmora_test::folder;
using velmora_test::tab;

namespace {

// Builds the value directly, without going through from_key and its range check.
ProfileFolder profile(int n) { return ProfileFolder{ProfileFolder::Profile{static_cast<std::uint8_t>(n)}}; }
const ProfileFolder defaultFolder{ProfileFolder::Default{}};

// The bar comes after another root and an unrelated member, so the reader has to pick it out by
// name. The argument is the whole children value, brackets included.
std::string bookmarks(std::string_view barChildren) {
  return R"({"checksum": "x", "version": 1, "roots": {"other": {"children": []}, "bookmark_bar": {"type": "folder", "children": )" +
         std::string(barChildren) + "}}}";
}

std::string url(std::string_view name, std::string_view address) {
  return R"({"type": "url", "name": ")" + std::string(name) + R"(", "url": ")" + std::string(address) + R"("})";
}

// Two names differ only in case, and "System Profile" is a key that isn't a usable folder. The
// order text goes after info_cache and must start with a comma unless it is empty.
std::string localState(std::string_view order) {
  return R"({"profile": {"info_cache": {
    "Profile 3": {"name": "Work"}, "Default": {"name": "Personal"},
    "Profile 1": {"name": "work"}, "System Profile": {"name": "X"}})" +
         std::string(order) + "}}";
}

}  // namespace

// The number must be written plainly, from 1 to 20: a leading zero, a sign or a trailing blank is
// refused.
TEST(ChromeProfileFolder, KeysNameOnlyDefaultAndProfilesOneToTwenty) {
  EXPECT_EQ(ProfileFolder::from_key("Default"), defaultFolder);
  EXPECT_EQ(ProfileFolder::from_key("Profile 1"), profile(1));
  EXPECT_EQ(ProfileFolder::from_key("Profile 20"), profile(20));
  for (const char* key : {"default", "Profile 0", "Profile 01", "Profile +1", "Profile 21", "Profile 1 ",
                          "System Profile", "Guest Profile", "Profile ", "Profile 100"}) {
    EXPECT_EQ(ProfileFolder::from_key(key), std::nullopt) << key;
  }
  EXPECT_EQ(defaultFolder.name(), "Default");
  EXPECT_EQ(profile(7).name(), "Profile 7");
  EXPECT_LT(defaultFolder, profile(1));
  // Folders compare by number. As text, "Profile 10" would come before "Profile 2".
  EXPECT_LT(profile(2), profile(10));
}

// "work" and "Work" tie because case is ignored, so the lower folder number goes first. A
// comparison by bytes would put the capital first.
TEST(ChromeProfiles, SortedByNameThenFolderWithIgnoredKeysCounted) {
  const auto read = chrome::profiles(localState(""));
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(read->list,
            (std::vector<ChromeProfile>{{"Personal", defaultFolder}, {"work", profile(1)}, {"Work", profile(3)}}));
  EXPECT_EQ(read->ignored, 1u);
}

// The listed folders come first, in list order. "Profile 9" isn't in info_cache and has no effect,
// nor has the second "Profile 3"; "work", which isn't listed, follows at the end.
TEST(ChromeProfiles, ProfilesOrderMovesNamedFoldersForward) {
  const auto read =
      chrome::profiles(localState(R"(, "profiles_order": ["Profile 3", "Profile 9", "Default", "Profile 3"])"));
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(read->list,
            (std::vector<ChromeProfile>{{"Work", profile(3)}, {"Personal", defaultFolder}, {"work", profile(1)}}));
}

TEST(ChromeProfiles, DefaultNamesAndBlankNamesGiveNoName) {
  const auto read = chrome::profiles(R"({"profile": {"info_cache": {
    "Profile 2": {"name": "Zed", "is_using_default_name": true},
    "Profile 1": {"name": " \u00a0 "},
    "Default": {"name": "Alpha", "is_using_default_name": false},
    "Profile 4": {"name": "Beta"},
    "Profile 4": {"name": "Aardvark", "is_using_default_name": null}}}})");
  ASSERT_TRUE(read.has_value()) << read.error();
  // The blank name sorts first; the default-named profile still sorts by its name; the later
  // entry of a repeated key counts.
  EXPECT_EQ(
      read->list,
      (std::vector<ChromeProfile>{
          {std::nullopt, profile(1)}, {"Aardvark", profile(4)}, {"Alpha", defaultFolder}, {std::nullopt, profile(2)}}));
}

// Absent and null sections mean no profiles, but a member of the wrong kind fails the whole read.
// A repeated "profile" member is a failure too, unlike a repeated key inside info_cache.
TEST(ChromeProfiles, AbsentSectionsGiveNoProfilesAndWrongKindsFail) {
  for (const char* empty : {"{}", R"({"profile": null})", R"({"profile": {}})", R"({"profile": {"info_cache": {}}})"}) {
    const auto read = chrome::profiles(empty);
    ASSERT_TRUE(read.has_value()) << empty;
    EXPECT_TRUE(read->list.empty());
  }
  for (const char* wrong : {R"({"profile": {"info_cache": []}})", R"({"profile": {"profiles_order": [1]}})",
                            R"({"profile": {"info_cache": {"Default": {"name": 5}}}})",
                            R"({"profile": {"info_cache": {"Default": null}}})", R"({"profile": {}, "profile": {}})"}) {
    const auto read = chrome::profiles(wrong);
    ASSERT_FALSE(read.has_value()) << wrong;
    EXPECT_TRUE(read.error().starts_with("unexpected shape (line 1, column ")) << read.error();
  }
  EXPECT_TRUE(chrome::profiles("{").error().starts_with("not JSON ("));
}

// A null bookmark_bar is treated like an absent one. The version 2 row has a bar, so only its
// version can be the cause of the failure.
TEST(ChromeBookmarks, VersionAndRootsFailures) {
  const struct {
    std::string file;
    std::string text;
  } cases[] = {
      {R"({"version": 2, "roots": {"bookmark_bar": {}}})", "version 2"},
      {R"({"roots": {"bookmark_bar": {}}})", "no version"},
      {R"({"version": 1, "roots": {"other": {}}})", "no bookmark_bar"},
      {R"({"version": 1})", "no bookmark_bar"},
      {R"({"version": 1, "roots": {"bookmark_bar": null}})", "no bookmark_bar"},
  };
  for (const auto& c : cases) {
    const auto bar = chrome::bookmark_bar(c.file);
    ASSERT_FALSE(bar.has_value()) << c.file;
    EXPECT_EQ(bar.error(), c.text);
  }
  const auto numberName = chrome::bookmark_bar(bookmarks(R"([{"type": "url", "name": 5, "url": "https://a"}])"));
  ASSERT_FALSE(numberName.has_value());
  EXPECT_TRUE(numberName.error().starts_with("unexpected shape (")) << numberName.error();
}

// Types are matched by exact case, so "URL" is skipped, while the scheme of an address may be in
// capitals. A tab without a name gets an empty one and a folder without a name gets none. Children
// listed under a url entry are neither read nor counted, which is why they are missing from the
// sum below.
TEST(ChromeBookmarks, WalksTheBarIntoTabsAndFoldersCountingTheRest) {
  const auto bar = chrome::bookmark_bar(
      bookmarks("[" + url("JS", "javascript:void(0)") + "," + R"({"type": "folder", "name": "F", "children": [)" +
                url("a", "https://a") + "," + url("b", "https://b") + "," + url("c", "HTTPS://C") + "," +
                R"({"type": "folder", "children": [)" + url("d", "http://d") + "," + url("e", "http://e") + "]}]}," +
                R"({"type": "separator", "children": [{"type": "url"}, {}]},)" +
                R"({"children": []}, {"type": "URL", "url": "https://x"},)" +
                R"({"type": "url", "url": "https://t", "children": [{"type": "url"}]},)" + R"({"type": "folder"}])"));
  ASSERT_TRUE(bar.has_value()) << bar.error();
  EXPECT_EQ(bar->items,
            (std::vector<Item>{folder("F", {tab("a", "https://a"), tab("b", "https://b"), tab("c", "HTTPS://C"),
                                            folder(std::nullopt, {tab("d", "http://d"), tab("e", "http://e")})}),
                               tab("", "https://t"), folder(std::nullopt, {})}));
  // javascript 1, separator and its two children 3, untyped 1, "URL" 1.
  EXPECT_EQ(bar->skipped, 6u);
}

TEST(ChromeBookmarks, FoldersOpenThirtyTwoLevelsBelowTheBar) {
  // 33 folders: the innermost, 33 levels below the bar, is skipped with its tab.
  std::string nested = url("t", "https://t");
  // Wraps from the inside out, so the tab ends up in the innermost folder.
  for (int i = 0; i < 33; ++i) nested = R"({"type": "folder", "name": "f", "children": [)" + nested + "]}";
  const auto bar = chrome::bookmark_bar(bookmarks("[" + nested + "]"));
  ASSERT_TRUE(bar.has_value()) << bar.error();
  EXPECT_EQ(bar->skipped, 2u);
  const Item* level = &bar->items.at(0);
  int depth = 1;
  // Goes down through the first item of each folder and stops at the first empty one. That is
  // folder 32, whose only child was left out, so the loop never reaches a tab and std::get always
  // finds a folder.
  while (!std::get<Item::Folder>(level->value).items.empty()) {
    level = &std::get<Item::Folder>(level->value).items.at(0);
    ++depth;
  }
  EXPECT_EQ(depth, 32);

  // 62 folders whose deepest holds a list: the reader's nesting limit comes first.
  std::string deep = "[]";
  // Each folder adds an object and a list to the nesting. Four levels lead to the bar's own list,
  // so 62 folders put the deepest list at level 4 + 124 = 128, and the text is refused as JSON
  // before folder depth matters.
  for (int i = 0; i < 62; ++i)
    deep = R"({"type": "folder", "children": )" + std::string(i == 0 ? "[]" : "[" + deep + "]") + "}";
  const auto tooDeep = chrome::bookmark_bar(bookmarks("[" + deep + "]"));
  ASSERT_FALSE(tooDeep.has_value());
  EXPECT_TRUE(tooDeep.error().starts_with("not JSON (")) << tooDeep.error();
}

// 4294967290 + 10 passes the largest 32-bit value. The sum stays at 4294967295 instead of wrapping
// round to 4.
TEST(ChromeBar, ThenAppendsItemsAndAddsSkippedSaturating) {
  chrome::ChromeBar first{{tab("a", "https://a")}, 4294967290u};
  chrome::ChromeBar second{{tab("b", "https://b")}, 10};
  const auto merged = std::move(first).then(std::move(second));
  EXPECT_EQ(merged.items, (std::vector<Item>{tab("a", "https://a"), tab("b", "https://b")}));
  EXPECT_EQ(merged.skipped, 4294967295u);
}

// The default folder has number 0 wherever it stands. The others count up from 1 in list order, so
// folder 7 gets 2, not 7.
TEST(ChromeSidebar, ProfileNumbersCountOnlyNumberedFolders) {
  const auto record = chrome::sidebar({{{"Two", profile(2)}, {}},
                                       {{std::nullopt, defaultFolder}, {{tab("t", "https://t")}, 3}},
                                       {{"Seven", profile(7)}, {}}});
  EXPECT_EQ(record.source, "chrome");
  EXPECT_EQ(record.format, "velmora-sidebar");
  ASSERT_EQ(record.spaces.size(), 3u);
  EXPECT_EQ(record.spaces[0].profile, 1u);
  EXPECT_EQ(record.spaces[1].profile, 0u);
  EXPECT_EQ(record.spaces[2].profile, 2u);
  EXPECT_EQ(record.spaces[1].name, std::nullopt);
  EXPECT_EQ(record.spaces[1].pinned, (std::vector<Item>{tab("t", "https://t")}));
  EXPECT_TRUE(record.favorites.empty());
}
