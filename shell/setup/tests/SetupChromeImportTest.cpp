#include <gtest/gtest.h>

#include <fstream>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/import/Importer.hpp"
#include "shell/setup/SetupModel.hpp"
#include "shell/setup/tests/StoreHarness.hpp"

// A Chrome import end to end: Chrome's folder laid out under a home folder as Chrome leaves it,
// read by the program's import source, chosen in the setup and made in the encrypted store.
namespace velmora::setup {
namespace {

using fakes::StoreHarness;

void write(const std::filesystem::path& file, std::string_view text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

std::string bookmarksBar(std::string_view children) {
  return R"({"checksum": "0", "roots": {"bookmark_bar": {"children": )" + std::string(children) +
         R"(, "name": "Bookmarks bar", "type": "folder"}, "other": {"children": [], "type": "folder"}}, "version": 1})";
}

TEST(SetupChromeImport, TwoProfilesIntoTheEncryptedStore) {
  base::testing::TemporaryFolder home;
  const auto chrome = home.path() / ".config/google-chrome";
  write(chrome / "Local State",
        R"({"browser": {"enabled_labs_experiments": []}, "profile": {"info_cache": {
            "Default": {"name": "Personal", "avatar_icon": "chrome://theme/IDR_PROFILE_AVATAR_26"},
            "Profile 1": {"name": "Work", "is_using_default_name": false}}, "last_used": "Default"}})");
  write(chrome / "Default/Bookmarks", bookmarksBar(R"x([{"type": "url", "name": "News", "url": "https://news.example/"},
          {"type": "folder", "name": "Recipes", "children": [
            {"type": "url", "name": "Soup", "url": "https://soup.example/"},
            {"type": "url", "name": "Bread", "url": "https://bread.example/"}]},
          {"type": "url", "name": "Bookmarklet", "url": "javascript:void(0)"}])x"));
  write(chrome / "Profile 1/Bookmarks",
        bookmarksBar(R"([{"type": "url", "name": "Tracker", "url": "https://tracker.example/board"}])"));

  import::Importer importer(home.path());
  StoreHarness h(importer);
  ASSERT_TRUE(h.nests->isEditable());
  ASSERT_EQ(h.nests->list().size(), 1u);
  const std::string firstNest = h.firstNest;
  SetupModel& model = *h.model;
  browser::BrowserModel& window = *h.window;

  base::runUntilDone(model.show(Browser::chrome, Pass::later));
  ASSERT_TRUE(is<state::List>(model.state()));
  EXPECT_EQ(model.replacing(), firstNest);
  EXPECT_EQ(model.line(), "Velmora found 2 Chrome profiles on this computer. Pick the ones to bring across as Nests.");
  EXPECT_EQ(model.rowTitle(Row::nest(0)), "Personal");
  EXPECT_EQ(model.rowDetail(Row::nest(0)), "1 folder \u00b7 3 bookmarks");
  EXPECT_EQ(model.rowTitle(Row::nest(1)), "Work");
  EXPECT_EQ(model.importButtonTitle(), "Import 2 Chrome profiles");

  base::runUntilDone(model.applyImport());
  ASSERT_EQ(model.state(), (State{state::Done{Figures{2, 1, 0, 4}}}));
  const auto made = h.nests->list();
  ASSERT_EQ(made.size(), 2u);
  // The untouched first Nest made way for the first profile.
  EXPECT_EQ(made[0].id, *model.firstImported());
  EXPECT_EQ(made[0].name, "Personal");
  EXPECT_EQ(made[1].name, "Work");
  // It keeps its id, so its blank tab stays beside the three imported ones.
  EXPECT_EQ(made[0].id, firstNest);
  EXPECT_EQ(window.tabsInNest(made[0].id).size(), 4u);
  EXPECT_EQ(window.tabsInNest(made[1].id).size(), 1u);
  EXPECT_TRUE(h.pinned.empty());

  // What the store kept, read by a fresh Nest list as the next launch does.
  const auto next = h.storedNests();
  ASSERT_EQ(next.size(), 2u);
  EXPECT_EQ(next[0].name, "Personal");
  EXPECT_EQ(next[1].name, "Work");
  EXPECT_EQ(next[0].id, firstNest);

  // The database on disk is encrypted: no plain SQLite header.
  std::ifstream database(h.data.path() / "velmora.db", std::ios::binary);
  std::string header(16, '\0');
  database.read(header.data(), 16);
  EXPECT_NE(header, std::string("SQLite format 3\0", 16));
}

}  // namespace
}  // namespace velmora::setup
