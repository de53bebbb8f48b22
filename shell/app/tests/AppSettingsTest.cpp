/*
 * Checks AppSettings over a real settings file in a temporary folder: what stored text reads as,
 * what a setter writes, whom it tells and what it logs. A fresh UserDefaults over the same path
 * shows what reached the disk rather than what the first one holds in memory. The downloads folder
 * tests add real folders, and use a fake bookmark service where they need refused access, stale
 * bookmarks or a record of when access starts and stops.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "shell/app/AppSettings.hpp"
#include "shell/app/SettingsKeys.hpp"
#include "shell/app/tests/FakeBookmarks.hpp"
#include "shell/base/LogRecorder.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/base/tests/MainLoopTurns.hpp"
#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/platform/PathBookmarks.hpp"

namespace velmora::app {
namespace {

using base::testing::runPendingTurns;
using base::testing::TemporaryFolder;
using velmora_interface::KeepHistory;
using velmora_interface::SearchEngine;

class AppSettingsTest : public ::testing::Test {
 protected:
  // The fixture only names this path and never creates the file, so finding it on disk means that
  // a setting was written.
  std::filesystem::path file() const { return folder / "velmora/settings.ini"; }
  // The settings file as a new run reads it.
  base::UserDefaults reread() const { return base::UserDefaults(file()); }

  TemporaryFolder folder;
  log::LogRecorder recorder;
  platform::PathBookmarks bookmarks;
};

TEST_F(AppSettingsTest, FreshSettingsReadTheDefaultsAndWriteNothing) {
  base::UserDefaults defaults(file());
  AppSettings settings(defaults, bookmarks, folder.path());
  EXPECT_EQ(settings.theme(), Theme::system);
  EXPECT_EQ(settings.shape(), kit::Shape::rounded);
  EXPECT_EQ(settings.searchEngine(), SearchEngine::google);
  EXPECT_FALSE(settings.allowWebInspector());
  EXPECT_TRUE(settings.perTabMemory());
  EXPECT_TRUE(settings.perTabMemoryInSidebar());
  EXPECT_TRUE(settings.budgetNotice());
  EXPECT_TRUE(settings.contentBlocking());
  EXPECT_EQ(settings.keepHistory(), KeepHistory::year);
  EXPECT_EQ(settings.whenVelmoraOpens(), WhenVelmoraOpens::lastTabs);
  EXPECT_EQ(settings.settingsPane(), Pane::general);
  EXPECT_EQ(settings.downloadsFolder(), std::nullopt);
  // With no folder chosen, downloads go to the folder given to the constructor, here the temporary
  // folder itself.
  EXPECT_EQ(settings.nextDownloadFolder(), folder.path());
  // Reading defaults must leave the disk alone; a file here would mean that a default had been
  // stored as if the user had chosen it.
  EXPECT_FALSE(std::filesystem::exists(file()));
  EXPECT_TRUE(recorder.messages("settings").empty());
}

TEST_F(AppSettingsTest, StoredValuesReadAsTheKeyTableSays) {
  struct Case {
    std::string_view key;
    std::string stored;
    std::function<bool(const AppSettings&)> check;
  };
  // Names match by exact case, and an unknown one falls back to the default: "Dark" reads as the
  // system theme. Booleans differ: "junk" turns perTabMemory off although its default is on. Nor
  // do they share one rule, as "YES" turns perTabMemory on but leaves allowWebInspector off.
  const Case cases[] = {
      {"theme", "light", [](auto& s) { return s.theme() == Theme::light; }},
      {"theme", "dark", [](auto& s) { return s.theme() == Theme::dark; }},
      {"theme", "Dark", [](auto& s) { return s.theme() == Theme::system; }},
      {"theme", "42", [](auto& s) { return s.theme() == Theme::system; }},
      {"shape", "flat", [](auto& s) { return s.shape() == kit::Shape::flat; }},
      {"shape", "Flat", [](auto& s) { return s.shape() == kit::Shape::rounded; }},
      {"searchEngine", "duckduckgo", [](auto& s) { return s.searchEngine() == SearchEngine::duckDuckGo; }},
      {"searchEngine", "altavista", [](auto& s) { return s.searchEngine() == SearchEngine::google; }},
      {"allowWebInspector", "true", [](auto& s) { return s.allowWebInspector(); }},
      {"allowWebInspector", "1", [](auto& s) { return s.allowWebInspector(); }},
      {"allowWebInspector", "YES", [](auto& s) { return !s.allowWebInspector(); }},
      {"allowWebInspector", "0", [](auto& s) { return !s.allowWebInspector(); }},
      {"perTabMemory", "NO", [](auto& s) { return !s.perTabMemory(); }},
      {"perTabMemory", "false", [](auto& s) { return !s.perTabMemory(); }},
      {"perTabMemory", "junk", [](auto& s) { return !s.perTabMemory(); }},
      {"perTabMemory", "YES", [](auto& s) { return s.perTabMemory(); }},
      {"perTabMemoryInSidebar", "0", [](auto& s) { return !s.perTabMemoryInSidebar(); }},
      {"budgetNotice", "false", [](auto& s) { return !s.budgetNotice(); }},
      {"budgetNotice", "+007", [](auto& s) { return s.budgetNotice(); }},
      {"contentBlocking", "false", [](auto& s) { return !s.contentBlocking(); }},
      {"keepHistory", "day", [](auto& s) { return s.keepHistory() == KeepHistory::day; }},
      {"keepHistory", "week", [](auto& s) { return s.keepHistory() == KeepHistory::week; }},
      {"keepHistory", "month", [](auto& s) { return s.keepHistory() == KeepHistory::month; }},
      {"keepHistory", "forever", [](auto& s) { return s.keepHistory() == KeepHistory::year; }},
      {"whenVelmoraOpens", "newWindow", [](auto& s) { return s.whenVelmoraOpens() == WhenVelmoraOpens::newWindow; }},
      {"whenVelmoraOpens", "newwindow", [](auto& s) { return s.whenVelmoraOpens() == WhenVelmoraOpens::lastTabs; }},
      {"settingsPane", "privacy", [](auto& s) { return s.settingsPane() == Pane::privacy; }},
      {"settingsPane", "advanced", [](auto& s) { return s.settingsPane() == Pane::advanced; }},
      {"settingsPane", "network", [](auto& s) { return s.settingsPane() == Pane::general; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
    // Each case starts without a file, so a key stored by the case before can't affect this one.
    std::filesystem::remove(file());
    {
      // The writer lives in its own block, so it is gone before the settings under test open the
      // file.
      base::UserDefaults writer(file());
      writer.setText(c.key, c.stored);
    }
    base::UserDefaults defaults(file());
    AppSettings settings(defaults, bookmarks, folder.path());
    EXPECT_TRUE(c.check(settings));
    // Nothing is written back at start: an unknown value stays as it was.
    EXPECT_EQ(reread().text(c.key), c.stored);
  }
}

TEST_F(AppSettingsTest, EveryEnumerationRoundTripsThroughItsRawValue) {
  for (auto theme : allThemes) EXPECT_EQ(themeFromRaw(rawValue(theme)), theme);
  for (auto choice : allWhenVelmoraOpens) EXPECT_EQ(whenVelmoraOpensFromRaw(rawValue(choice)), choice);
  for (auto pane : allPanes) EXPECT_EQ(paneFromRaw(rawValue(pane)), pane);
  // Pins the stored spelling at both ends of the pane list; the round trip alone would still pass
  // if a raw value were renamed. The last check shows that case counts here too.
  EXPECT_EQ(rawValue(allPanes.front()), "general");
  EXPECT_EQ(rawValue(allPanes.back()), "advanced");
  EXPECT_EQ(paneFromRaw("General"), std::nullopt);
}

TEST_F(AppSettingsTest, ASettingIsWrittenAndLoggedOnlyWhenItChanges) {
  base::UserDefaults defaults(file());
  AppSettings settings(defaults, bookmarks, folder.path());
  int themeRuns = 0;
  // The tracker runs its function once when made, and that run is what subscribes it to the theme.
  base::Tracker tracker([&] {
    (void)settings.theme();
    ++themeRuns;
  });

  // The theme is already system, so the setter stops before it tells observers or creates the
  // file.
  settings.setTheme(Theme::system);
  EXPECT_FALSE(tracker.isPending());
  EXPECT_FALSE(std::filesystem::exists(file()));

  settings.setTheme(Theme::dark);
  EXPECT_TRUE(tracker.isPending());
  // A change only marks the tracker as pending; its function runs again on a later turn of the
  // main loop. One run at the start and one here make the 2 below.
  runPendingTurns();
  EXPECT_EQ(themeRuns, 2);
  EXPECT_EQ(reread().text("theme"), "dark");

  settings.setBudgetNotice(true);  // already on
  settings.setBudgetNotice(false);
  settings.setShape(kit::Shape::flat);
  settings.setWhenVelmoraOpens(WhenVelmoraOpens::newWindow);
  // The pane is stored like the others but not logged, so the list below has no line for it.
  settings.setSettingsPane(Pane::memory);
  EXPECT_EQ(recorder.messages("settings"),
            (std::vector<std::string>{"Set theme to dark", "Set budgetNotice to false", "Set shape to flat",
                                      "Set whenVelmoraOpens to newWindow"}));
  const auto stored = reread();
  EXPECT_EQ(stored.boolean("budgetNotice"), false);
  EXPECT_EQ(stored.text("shape"), "flat");
  EXPECT_EQ(stored.text("whenVelmoraOpens"), "newWindow");
  EXPECT_EQ(stored.text("settingsPane"), "memory");
}

TEST_F(AppSettingsTest, CoreChoicesAreWrittenAsTheCoresIds) {
  {
    base::UserDefaults writer(file());
    // An engine the settings don't know: it reads as google while the file keeps its text.
    writer.setText("searchEngine", "altavista");
  }
  base::UserDefaults defaults(file());
  AppSettings settings(defaults, bookmarks, folder.path());
  ASSERT_EQ(settings.searchEngine(), SearchEngine::google);
  // The new value is compared with the one in use, not with the stored text, so choosing google
  // over "altavista" counts as no change.
  settings.setSearchEngine(SearchEngine::google);
  EXPECT_EQ(reread().text("searchEngine"), "altavista") << "the same engine writes nothing";
  settings.setSearchEngine(SearchEngine::duckDuckGo);
  settings.setKeepHistory(KeepHistory::week);
  // The stored text is the id "duckduckgo", all in lower case, unlike the enumerator's name.
  EXPECT_EQ(reread().text("searchEngine"), "duckduckgo");
  EXPECT_EQ(reread().text("keepHistory"), "week");
  EXPECT_EQ(recorder.messages("settings"),
            (std::vector<std::string>{"Set searchEngine to duckduckgo", "Set keepHistory to week"}));
}

TEST_F(AppSettingsTest, SettingsAndAnotherClientOfTheFileKeepEachOthersKeys) {
  base::UserDefaults defaults(file());
  // Both services open the file before either has written to it. If a write saved only what its
  // own service knew, setupShown would wipe out the budget and theme written just before it, so
  // the order of the writes below matters.
  base::UserDefaults elsewhere(file());  // say, the memory budget's own service over the same file
  AppSettings settings(defaults, bookmarks, folder.path());
  defaults.setInteger("memoryBudgetMB", 2048);
  settings.setTheme(Theme::light);
  elsewhere.setBoolean("setupShown", true);
  settings.setAllowWebInspector(true);
  const auto stored = reread();
  EXPECT_EQ(stored.integer("memoryBudgetMB"), 2048);
  EXPECT_EQ(stored.text("theme"), "light");
  EXPECT_EQ(stored.boolean("setupShown"), true);
  EXPECT_EQ(stored.boolean("allowWebInspector"), true);
}

// Makes both folders on disk, since the real bookmark service refuses a path that doesn't exist.
class DownloadsFolderTest : public AppSettingsTest {
 protected:
  DownloadsFolderTest() {
    std::filesystem::create_directories(downloads);
    std::filesystem::create_directories(chosen);
  }
  std::filesystem::path downloads = folder / "Downloads";
  std::filesystem::path chosen = folder / "Chosen";
};

TEST_F(DownloadsFolderTest, ChoosingAnotherFolderKeepsItAcrossRuns) {
  {
    base::UserDefaults defaults(file());
    AppSettings settings(defaults, bookmarks, downloads);
    EXPECT_TRUE(settings.setDownloadsFolder(chosen));
    EXPECT_EQ(settings.downloadsFolder(), chosen);
    EXPECT_EQ(settings.nextDownloadFolder(), chosen);
  }
  // The first settings object and its defaults are gone by now, so the folder can only come from
  // the file.
  base::UserDefaults defaults(file());
  AppSettings again(defaults, bookmarks, downloads);
  EXPECT_EQ(again.downloadsFolder(), chosen);
  // One line for both runs: reading the kept folder back logs nothing, and the line doesn't give
  // the path.
  EXPECT_EQ(recorder.messages("settings"), std::vector<std::string>{"Set downloadsFolder to another folder"});
}

TEST_F(DownloadsFolderTest, ChoosingTheDownloadsFolderOrALinkToItClearsTheChoice) {
  const auto link = folder / "link-to-downloads";
  std::filesystem::create_directory_symlink(downloads, link);
  // Three spellings of one folder: its own path, a symbolic link to it and the path with a
  // trailing slash. Comparing the text alone would take the last two for another folder.
  for (const auto& pick : {downloads, link, std::filesystem::path(downloads.string() + "/")}) {
    SCOPED_TRACE(pick.string());
    base::UserDefaults defaults(file());
    AppSettings settings(defaults, bookmarks, downloads);
    // Another folder is chosen first in each round, so that there is a choice for the pick to
    // clear.
    ASSERT_TRUE(settings.setDownloadsFolder(chosen));
    EXPECT_TRUE(settings.setDownloadsFolder(pick));
    EXPECT_EQ(settings.downloadsFolder(), std::nullopt);
    // The key is removed rather than set to the Downloads path, so the settings go back to having
    // no choice at all.
    EXPECT_FALSE(reread().contains("downloadsFolder"));
    EXPECT_EQ(recorder.messages("settings").back(), "Set downloadsFolder to Downloads");
  }
}

TEST_F(DownloadsFolderTest, ChoosingTheFolderInUseAgainTellsNoObserverAndKeepsAccess) {
  testing::FakeBookmarks fake;
  base::UserDefaults defaults(file());
  // Stored before the settings exist, so access to the folder starts in the constructor.
  defaults.setText("downloadsFolder", chosen.string());
  AppSettings settings(defaults, fake, downloads);
  ASSERT_EQ(settings.downloadsFolder(), chosen);
  base::Tracker tracker([&] { (void)settings.downloadsFolder(); });
  EXPECT_TRUE(settings.setDownloadsFolder(chosen));
  EXPECT_FALSE(tracker.isPending());
  EXPECT_TRUE(fake.stopped.empty());
  // The single start is the constructor's. Choosing the same folder again neither stops access nor
  // starts it a second time.
  EXPECT_EQ(fake.started, std::vector<std::filesystem::path>{chosen});
}

TEST_F(DownloadsFolderTest, AFolderThatCannotBeKeptIsRefusedAndThePreviousOneStays) {
  base::UserDefaults defaults(file());
  AppSettings settings(defaults, bookmarks, downloads);
  ASSERT_TRUE(settings.setDownloadsFolder(chosen));
  // Drops the line logged for the first choice, so the list below holds only the refusal.
  recorder.clear();
  // This folder was never made, so no bookmark can be made for it. The call returns false and
  // leaves the choice before it in use.
  EXPECT_FALSE(settings.setDownloadsFolder(folder / "missing"));
  EXPECT_EQ(settings.downloadsFolder(), chosen);
  EXPECT_EQ(recorder.messages("settings"),
            std::vector<std::string>{"Couldn't keep the downloads folder <private>: g-io-error-quark 1"});
}

TEST_F(AppSettingsTest, TheNextDownloadMakesTheDownloadsFolderWhenTheAccountHasNone) {
  // The parent "home" doesn't exist either, so the whole path has to be made.
  const auto downloads = folder / "home/Downloads";
  base::UserDefaults defaults(file());
  AppSettings settings(defaults, bookmarks, downloads);
  // Constructing the settings makes no folder; that waits until a download needs one.
  EXPECT_FALSE(std::filesystem::exists(downloads));
  EXPECT_EQ(settings.nextDownloadFolder(), downloads);
  EXPECT_TRUE(std::filesystem::is_directory(downloads));
  EXPECT_EQ(recorder.messages("settings"), std::vector<std::string>{"Made the Downloads folder <private>"});
  // Once there, it is only used.
  recorder.clear();
  EXPECT_EQ(settings.nextDownloadFolder(), downloads);
  EXPECT_TRUE(recorder.messages("settings").empty());
}

TEST_F(DownloadsFolderTest, AFolderDeletedDuringTheRunIsForgottenAtTheNextDownload) {
  base::UserDefaults defaults(file());
  AppSettings settings(defaults, bookmarks, downloads);
  ASSERT_TRUE(settings.setDownloadsFolder(chosen));
  // The folder was fine when chosen, so only a check at the moment of the download can notice that
  // it has gone.
  std::filesystem::remove(chosen);
  recorder.clear();
  EXPECT_EQ(settings.nextDownloadFolder(), downloads);
  EXPECT_EQ(settings.downloadsFolder(), std::nullopt);
  EXPECT_FALSE(reread().contains("downloadsFolder"));
  // Compares whole lines, level included: losing the folder is a warning, and it is the only line
  // because Downloads already exists and needn't be made.
  EXPECT_EQ(recorder.lines(), (std::vector<log::LogRecorder::Line>{
                                  {"settings", G_LOG_LEVEL_WARNING,
                                   "Forgot the downloads folder <private>: it's gone or can't be written to"}}));
  // A file where the folder was is no folder either.
  std::ofstream(chosen.string()) << "x";
  // The path exists again but as a file, so the error code is 4 here, against 1 for a missing
  // path.
  ASSERT_TRUE(settings.setDownloadsFolder(chosen) == false);
  EXPECT_EQ(recorder.messages("settings").back(), "Couldn't keep the downloads folder <private>: g-io-error-quark 4");
}

TEST_F(DownloadsFolderTest, AKeptFolderThatNoLongerExistsIsForgottenAtStart) {
  {
    base::UserDefaults writer(file());
    // Written straight into the file, because setDownloadsFolder would refuse a folder that
    // doesn't exist.
    writer.setText("downloadsFolder", (folder / "gone").string());
  }
  base::UserDefaults defaults(file());
  AppSettings settings(defaults, bookmarks, downloads);
  EXPECT_EQ(settings.downloadsFolder(), std::nullopt);
  // The key goes as well, so the next start doesn't try the same lost folder again.
  EXPECT_FALSE(reread().contains("downloadsFolder"));
  EXPECT_EQ(recorder.messages("settings"),
            std::vector<std::string>{
                "Forgot the downloads folder <private>: its bookmark won't resolve (g-io-error-quark 1)"});
}

TEST_F(DownloadsFolderTest, RefusedAccessAndStaleBookmarksAtStart) {
  {
    testing::FakeBookmarks fake;
    // The bookmark resolves but access is denied; that is enough to forget the folder, even though
    // it exists on disk.
    fake.refuseAccess = true;
    base::UserDefaults defaults(file());
    defaults.setText("downloadsFolder", chosen.string());
    AppSettings settings(defaults, fake, downloads);
    EXPECT_EQ(settings.downloadsFolder(), std::nullopt);
    EXPECT_FALSE(defaults.contains("downloadsFolder"));
    EXPECT_EQ(recorder.messages("settings").back(), "Forgot the downloads folder <private>: access was refused");
  }
  {
    testing::FakeBookmarks fake;
    // A stale bookmark still leads to its folder, so the folder is kept and only the bookmark is
    // made again.
    fake.stale = true;
    base::UserDefaults defaults(file());
    defaults.setText("downloadsFolder", chosen.string());
    AppSettings settings(defaults, fake, downloads);
    EXPECT_EQ(settings.downloadsFolder(), chosen);
    EXPECT_EQ(recorder.messages("settings").back(), "Made the downloads folder's stale bookmark again");
    // The fake still reports a stale bookmark, so the second settings object tries to make it
    // again and fails. That costs only a log line: the folder stays in use.
    fake.makeFails = platform::FolderError{"test-domain", 3};
    AppSettings again(defaults, fake, downloads);
    EXPECT_EQ(again.downloadsFolder(), chosen);
    EXPECT_EQ(recorder.messages("settings").back(),
              "Couldn't make the downloads folder's stale bookmark again: test-domain 3");
    // The failed attempt leaves the stored text in place, so a later start can still find the
    // folder.
    EXPECT_EQ(defaults.text("downloadsFolder"), chosen.string());
  }
}

}  // namespace
}  // namespace velmora::app
