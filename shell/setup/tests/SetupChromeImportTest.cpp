#include <gtest/gtest.h>

#include <fstream>

#include "shell/base/UserDefaults.hpp"
#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/import/Importer.hpp"
#include "shell/nests/Nests.hpp"
#include "shell/nests/tests/NestsFakes.hpp"
#include "shell/setup/NestsForSetup.hpp"
#include "shell/setup/SetupModel.hpp"
#include "shell/setup/tests/SetupFakes.hpp"
#include "shell/storage/StorageOpening.hpp"
#include "shell/storage/tests/FakeKeyring.hpp"

// A Chrome import end to end: Chrome's folder laid out under a home folder as Chrome leaves it,
// read by the program's import source, chosen in the setup and made in the encrypted store.
namespace velmora::setup {
namespace {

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
  base::testing::TemporaryFolder data;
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

  const StorageOpeningPlan plan{StorageLocation::file, dateFromMilliseconds(1'700'000'000'000), dateFromMilliseconds(0),
                                dateFromMilliseconds(0), data.path().string()};
  auto storage = StorageOpening::open(plan, std::make_shared<testing::FakeKeyring>());
  settings::Settings settings(data.path() / "settings.ini");
  nests::fakes::FakeLoginStores stores;
  nests::Nests nests(*storage, stores, settings, [] { return dateFromMilliseconds(1'700'000'000'000); });
  base::runUntilDone(nests.load());
  ASSERT_TRUE(nests.isEditable());
  ASSERT_EQ(nests.list().size(), 1u);
  const std::string firstNest = nests.list().front().id;

  NestsForSetup setupNests(nests);
  fakes::FakeDefaultBrowser defaultBrowser;
  import::Importer importer(home.path());
  base::SystemClock clock;
  auto counters = std::make_shared<browser::TabCounters>();
  browser::BrowserModel window(counters, firstNest);
  window.appendTab(firstNest, window.makeTab());
  SetupModel model(setupNests, defaultBrowser, importer, settings, clock, 8ull << 30);
  model.onShow = [](SetupModel&) { return true; };
  model.frontWindow = [&]() -> browser::BrowserModel* { return &window; };
  model.windows = [&] { return std::vector<browser::BrowserModel*>{&window}; };
  std::vector<std::pair<browser::Url, std::string>> pinned;
  model.addPinned = [&](auto pages) { pinned = std::move(pages); };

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
  const auto made = nests.list();
  ASSERT_EQ(made.size(), 2u);
  // The untouched first Nest made way for the first profile.
  EXPECT_EQ(made[0].id, *model.firstImported());
  EXPECT_EQ(made[0].name, "Personal");
  EXPECT_EQ(made[1].name, "Work");
  // It keeps its id, so its blank tab stays beside the three imported ones.
  EXPECT_EQ(made[0].id, firstNest);
  EXPECT_EQ(window.tabsInNest(made[0].id).size(), 4u);
  EXPECT_EQ(window.tabsInNest(made[1].id).size(), 1u);
  EXPECT_TRUE(pinned.empty());

  // What the store kept, read by a fresh Nest list as the next launch does.
  nests::Nests next(*storage, stores, settings, [] { return dateFromMilliseconds(1'700'000'000'000); });
  base::runUntilDone(next.load());
  ASSERT_EQ(next.list().size(), 2u);
  EXPECT_EQ(next.list()[0].name, "Personal");
  EXPECT_EQ(next.list()[1].name, "Work");
  EXPECT_EQ(next.list()[0].id, firstNest);

  // The database on disk is encrypted: no plain SQLite header.
  std::ifstream database(data.path() / "velmora.db", std::ios::binary);
  std::string header(16, '\0');
  database.read(header.data(), 16);
  EXPECT_NE(header, std::string("SQLite format 3\0", 16));
}

}  // namespace
}  // namespace velmora::setup
