/*
 * Checks how import_from turns a sidebar record into nests, entries and favourites ready for use.
 * The records are built in memory and passed with an ImportNaming, which holds the names already
 * taken and the fallback names for nests and folders. The tests cover the cleaning and numbering
 * of names, the flattening of nested folders, the dropping and counting of unsupported addresses
 * and the order of favourites.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/import/operations/ImportFrom.hpp"
#include "core/import/tests/ImportedItems.hpp"

namespace vi = velmora_interface;
namespace file = velmora_import::file;
using file::Item;
using file::Space;
using velmora_core::import::import_from;
using velmora_test::folder;
using velmora_test::tab;

namespace {

// A space with no emoji and in profile 0, for tests where only the name matters.
Space named(std::optional<std::string> name, std::vector<Item> pinned = {}) {
  return Space{std::move(name), std::nullopt, 0, std::move(pinned)};
}

std::vector<std::string> names(const vi::SidebarImport& result) {
  std::vector<std::string> out;
  for (const auto& nest : result.nests) out.push_back(nest.name);
  return out;
}

const vi::ImportNaming plain{{}, "Untitled", "Folder"};

}  // namespace

// A clash ignores case and surrounding blanks, and numbering starts at 2. With "work" taken, "
// Work" becomes "Work 2", and "WORK" then has to become "WORK 3" because the first result is now
// taken as well.
TEST(ImportFrom, NamesAreCleanedAndMadeUnique) {
  // Names are limited to 40 characters, suffix and isolate marks included. This one fits exactly,
  // so " 2" forces a cut to 38. In blank38 that cut ends in a blank, which is trimmed too and
  // leaves 37.
  const std::string forty = "abcdefghijklmnopqrstuvwxyzabcdefghijklmn";
  const std::string blank38 = "abcdefghijklmnopqrstuvwxyzabcdefghijk lm";
  const struct {
    std::vector<std::string> taken;
    std::vector<std::optional<std::string>> spaces;
    std::string untitledNest;
    std::vector<std::string> expected;
  } cases[] = {
      {{"work"}, {" Work\t", "WORK"}, "U", {"Work 2", "WORK 3"}},
      {{" WORK 2 "}, {"work"}, "U", {"work"}},
      {{"Work", "work 2"}, {"Work"}, "U", {"Work 3"}},
      {{forty}, {forty}, "U", {forty.substr(0, 38) + " 2"}},
      {{blank38}, {blank38}, "U", {blank38.substr(0, 37) + " 2"}},
      {{}, {forty + "xyz"}, "U", {forty}},
      {{"untitled"}, {std::nullopt, "  "}, " Untitled ", {"Untitled 2", "Untitled 3"}},
      {{}, {std::nullopt}, " ", {"Arc"}},
      {{"ΟΔΟΣ"}, {"οδος"}, "U", {"οδος 2"}},
      // Controls dropped before cleaning; an override isolated, its suffix outside the isolate.
      {{}, {"\x1bTab\tbed\n"}, "U", {"Tab bed"}},
      {{"\u2068\u202Ex\u2069"}, {"\u202Ex"}, "U", {"\u2068\u202Ex\u2069 2"}},
      {{}, {"\u202E" + forty}, "U", {"\u2068\u202E" + forty.substr(0, 37) + "\u2069"}},
      {{"\u2068\u202E" + forty.substr(0, 37) + "\u2069"},
       {"\u202E" + forty},
       "U",
       {"\u2068\u202E" + forty.substr(0, 35) + "\u2069 2"}},
  };
  for (const auto& c : cases) {
    std::vector<Space> spaces;
    for (const auto& name : c.spaces) spaces.push_back(named(name));
    const auto result = import_from(file::SidebarFile::new_("arc", spaces, {}), {c.taken, c.untitledNest, "F"});
    EXPECT_EQ(names(result), c.expected) << c.expected.front();
  }
}

TEST(ImportFrom, ManyEqualNamesStayQuick) {
  // The first keeps its name and the second gets " 2", so the last of 20000 ends in 20000.
  // Starting from 2 again for each name would take about 200 million tries.
  std::vector<Space> spaces(20000, named("Same"));
  const auto result = import_from(file::SidebarFile::new_("arc", spaces, {}), plain);
  EXPECT_EQ(result.nests.back().name, "Same 20000");
}

TEST(ImportFrom, NamesThatShareTheirCutStayUniqueAndQuick) {
  // Every name is taken and all share the 38 characters kept before a suffix, so all of them
  // compete for the same candidates.
  const std::string prefix(38, 'n');
  vi::ImportNaming naming{{}, "U", "F"};
  std::vector<Space> spaces;
  for (int i = 0; i < 20000; ++i) {
    // Two letters give 676 different endings, so the names also repeat among themselves.
    const std::string name = prefix + static_cast<char>('a' + i % 26) + static_cast<char>('a' + i / 26 % 26);
    naming.taken.push_back(name);
    spaces.push_back(named(name));
  }
  const auto result = import_from(file::SidebarFile::new_("arc", spaces, {}), naming);
  std::set<std::string> seen(naming.taken.begin(), naming.taken.end());
  for (const auto& nest : result.nests) {
    EXPECT_TRUE(seen.insert(nest.name).second) << nest.name;
    EXPECT_LE(nest.name.size(), 40u);
  }
  EXPECT_EQ(result.nests.front().name, prefix + " 2");
  // The first name gets 2, so the last of 20000 gets 20001. Its suffix takes 6 characters with the
  // blank, which leaves 34 of the shared prefix.
  EXPECT_EQ(result.nests.back().name, prefix.substr(0, 34) + " 20001");
}

// An imported folder holds only tabs, so the tab of "inner" moves up into the folder around it and
// "inner" itself isn't counted. The given folder name is blank, which brings in "Untitled folder".
// The file and ftp addresses are the two skipped tabs.
TEST(ImportFrom, EntriesFoldersAndSkippedTabs) {
  const auto record = file::SidebarFile::new_(
      "arc",
      {Space{"S",
             "🙂",
             3,
             {tab("  Title \n", "HTTPS://A"), tab("", "file:///x"), folder("  ", {tab("x", "ftp://x")}),
              folder(std::nullopt, {folder("inner", {tab("t", "http://t")})}), folder("Kept", {})}}},
      {});
  const auto result = import_from(record, {{}, "U", "  "});
  ASSERT_EQ(result.nests.size(), 1u);
  const auto& nest = result.nests[0];
  EXPECT_EQ(nest.profile, 3u);
  EXPECT_EQ(nest.entries, (std::vector<vi::ImportEntry>{
                              {vi::ImportEntry::Tab{"Title", "HTTPS://A"}},
                              {vi::ImportEntry::Folder{"Untitled folder", {}}},
                              {vi::ImportEntry::Folder{"Untitled folder", {{"t", "http://t"}}}},
                              {vi::ImportEntry::Folder{"Kept", {}}},
                          }));
  EXPECT_EQ(nest.folders, 3u);
  EXPECT_EQ(nest.tabs, 2u);
  EXPECT_EQ(result.skipped, 2u);
}

// Groups are ordered by profile number, and the two groups of profile 0 keep their order in the
// record. Favourites have no folders, so "zero" is taken out of its folder.
TEST(ImportFrom, FavouriteGroupsComeInProfileOrder) {
  const auto record =
      file::SidebarFile::new_("arc", {},
                              {{2, {tab("two", "https://2")}},
                               {0, {folder("f", {tab("zero", "https://0")}), tab("bad", "about:blank")}},
                               {1, {tab("one", "https://1")}},
                               {0, {tab("zero b", "https://0b")}}});
  const auto result = import_from(record, plain);
  EXPECT_EQ(result.favorites,
            (std::vector<vi::ImportTab>{
                {"zero", "https://0"}, {"zero b", "https://0b"}, {"one", "https://1"}, {"two", "https://2"}}));
  EXPECT_EQ(result.skipped, 1u);
  EXPECT_TRUE(result.nests.empty());
}
