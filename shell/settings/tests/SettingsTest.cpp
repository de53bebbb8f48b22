/*
 * Checks how Settings turns the text in the settings file into typed values and writes changes
 * back. The tests plant text through a separate UserDefaults, build a Settings over the same path,
 * read values with peek(), and open the file anew to see what was saved. Trackers read with get()
 * and count their runs; a change marks them at once, but they run again in a later turn of the
 * main loop. Text with no known meaning stays in the file until its setting really changes.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>

#include "shell/base/LogRecorder.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/base/tests/MainLoopTurns.hpp"
#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/settings/Settings.hpp"

namespace velmora::settings {
namespace {

using base::testing::runPendingTurns;
using base::testing::TemporaryFolder;
using velmora_interface::KeepHistory;
using velmora_interface::SearchEngine;

class SettingsTest : public ::testing::Test {
 protected:
  // The path lies in a subfolder the fixture doesn't make, so a first write has to make it.
  std::filesystem::path file() const { return folder / "velmora/settings.ini"; }
  // The settings file as a new run reads it.
  base::UserDefaults reread() const { return base::UserDefaults(file()); }

  TemporaryFolder folder;
  log::LogRecorder recorder;
};

TEST_F(SettingsTest, FreshSettingsReadTheDefaultsAndWriteNothing) {
  Settings settings(file());
  EXPECT_EQ(settings.theme.peek(), Theme::system);
  EXPECT_EQ(settings.shape.peek(), kit::Shape::rounded);
  EXPECT_EQ(settings.searchEngine.peek(), SearchEngine::google);
  EXPECT_FALSE(settings.allowWebInspector.peek());
  EXPECT_TRUE(settings.perTabMemory.peek());
  EXPECT_TRUE(settings.perTabMemoryInSidebar.peek());
  EXPECT_TRUE(settings.budgetNotice.peek());
  EXPECT_TRUE(settings.contentBlocking.peek());
  EXPECT_EQ(settings.keepHistory.peek(), KeepHistory::year);
  EXPECT_EQ(settings.whenVelmoraOpens.peek(), WhenVelmoraOpens::lastTabs);
  EXPECT_EQ(settings.settingsPane.peek(), Pane::general);
  EXPECT_EQ(settings.downloadsFolder.peek(), std::nullopt);
  EXPECT_EQ(settings.memoryBudgetMB.peek(), 0);
  EXPECT_EQ(settings.lastNest.peek(), std::nullopt);
  EXPECT_FALSE(settings.sidebarHidden.peek());
  EXPECT_FALSE(settings.inMemoryStorage.peek());
  EXPECT_FALSE(std::filesystem::exists(file()));
  EXPECT_TRUE(recorder.messages("settings").empty());
}

TEST_F(SettingsTest, StoredValuesReadAsTheKeyTableSays) {
  struct Case {
    std::string_view key;
    std::string stored;
    // Takes a const Settings, so the generic lambdas below can read values but not set them.
    std::function<bool(const Settings&)> check;
  };
  // Enumerations match by exact case: "Dark" is unknown and gives the default, system. Switches
  // come in two kinds. perTabMemory and budgetNotice are read loosely: "junk" turns the first off
  // though its default is on, and "+007" counts as on for the second. allowWebInspector,
  // sidebarHidden and updateChecksAutomatically don't accept words such as "YES" or "no" and fall
  // back to their defaults, so "no" leaves update checks on.
  const Case cases[] = {
      {"theme", "light", [](auto& s) { return s.theme.peek() == Theme::light; }},
      {"theme", "dark", [](auto& s) { return s.theme.peek() == Theme::dark; }},
      {"theme", "Dark", [](auto& s) { return s.theme.peek() == Theme::system; }},
      {"theme", "42", [](auto& s) { return s.theme.peek() == Theme::system; }},
      {"shape", "flat", [](auto& s) { return s.shape.peek() == kit::Shape::flat; }},
      {"shape", "Flat", [](auto& s) { return s.shape.peek() == kit::Shape::rounded; }},
      {"searchEngine", "duckduckgo", [](auto& s) { return s.searchEngine.peek() == SearchEngine::duckDuckGo; }},
      {"searchEngine", "altavista", [](auto& s) { return s.searchEngine.peek() == SearchEngine::google; }},
      {"allowWebInspector", "true", [](auto& s) { return s.allowWebInspector.peek(); }},
      {"allowWebInspector", "1", [](auto& s) { return s.allowWebInspector.peek(); }},
      {"allowWebInspector", "YES", [](auto& s) { return !s.allowWebInspector.peek(); }},
      {"allowWebInspector", "0", [](auto& s) { return !s.allowWebInspector.peek(); }},
      {"perTabMemory", "NO", [](auto& s) { return !s.perTabMemory.peek(); }},
      {"perTabMemory", "false", [](auto& s) { return !s.perTabMemory.peek(); }},
      {"perTabMemory", "junk", [](auto& s) { return !s.perTabMemory.peek(); }},
      {"perTabMemory", "YES", [](auto& s) { return s.perTabMemory.peek(); }},
      {"perTabMemoryInSidebar", "0", [](auto& s) { return !s.perTabMemoryInSidebar.peek(); }},
      {"budgetNotice", "false", [](auto& s) { return !s.budgetNotice.peek(); }},
      {"budgetNotice", "+007", [](auto& s) { return s.budgetNotice.peek(); }},
      {"contentBlocking", "false", [](auto& s) { return !s.contentBlocking.peek(); }},
      {"keepHistory", "day", [](auto& s) { return s.keepHistory.peek() == KeepHistory::day; }},
      {"keepHistory", "week", [](auto& s) { return s.keepHistory.peek() == KeepHistory::week; }},
      {"keepHistory", "month", [](auto& s) { return s.keepHistory.peek() == KeepHistory::month; }},
      {"keepHistory", "forever", [](auto& s) { return s.keepHistory.peek() == KeepHistory::year; }},
      {"whenVelmoraOpens", "newWindow",
       [](auto& s) { return s.whenVelmoraOpens.peek() == WhenVelmoraOpens::newWindow; }},
      {"whenVelmoraOpens", "newwindow",
       [](auto& s) { return s.whenVelmoraOpens.peek() == WhenVelmoraOpens::lastTabs; }},
      {"settingsPane", "privacy", [](auto& s) { return s.settingsPane.peek() == Pane::privacy; }},
      {"settingsPane", "advanced", [](auto& s) { return s.settingsPane.peek() == Pane::advanced; }},
      {"settingsPane", "network", [](auto& s) { return s.settingsPane.peek() == Pane::general; }},
      {"updateChecksAutomatically", "false", [](auto& s) { return !s.updateChecksAutomatically.peek(); }},
      {"updateChecksAutomatically", "no", [](auto& s) { return s.updateChecksAutomatically.peek(); }},
      {"updateLastCheck", "1700000000000", [](auto& s) { return s.updateLastCheck.peek() == 1'700'000'000'000; }},
      {"updateLastCheck", "soon", [](auto& s) { return !s.updateLastCheck.peek().has_value(); }},
      {"memoryBudgetMB", "2048", [](auto& s) { return s.memoryBudgetMB.peek() == 2048; }},
      {"sidebarHidden", "yes", [](auto& s) { return !s.sidebarHidden.peek(); }},
      {"setupShown", "true", [](auto& s) { return s.setupShown.peek() == true; }},
      {"setupShown", "false", [](auto& s) { return s.setupShown.peek() == false; }},
      {"connectionsWindow", "700 500",
       [](auto& s) {
         // The third field stays false without the closing word. The text must be two positive
         // numbers with one space between, so "700", "0 500", "-700 500" and "700  500" give no
         // frame, and neither does a number as large as 500000.
         return s.connectionsWindow.peek() == KeptWindowFrame{700, 500, false};
       }},
      {"connectionsWindow", "700 500 maximized",
       [](auto& s) {
         return s.connectionsWindow.peek() == KeptWindowFrame{700, 500, true};
       }},
      {"connectionsWindow", "700 500 huge", [](auto& s) { return !s.connectionsWindow.peek().has_value(); }},
      {"connectionsWindow", "700", [](auto& s) { return !s.connectionsWindow.peek().has_value(); }},
      {"connectionsWindow", "0 500", [](auto& s) { return !s.connectionsWindow.peek().has_value(); }},
      {"connectionsWindow", "-700 500", [](auto& s) { return !s.connectionsWindow.peek().has_value(); }},
      {"connectionsWindow", "700 500000", [](auto& s) { return !s.connectionsWindow.peek().has_value(); }},
      {"connectionsWindow", "700  500", [](auto& s) { return !s.connectionsWindow.peek().has_value(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
    // Drops the previous case's key. On the first case there is no file, and remove just returns
    // false.
    std::filesystem::remove(file());
    {
      base::UserDefaults writer(file());
      writer.setText(c.key, c.stored);
    }
    Settings settings(file());
    EXPECT_TRUE(c.check(settings));
    // Nothing is written back at start: an unknown value stays as it was.
    EXPECT_EQ(reread().text(c.key), c.stored);
  }
}

TEST_F(SettingsTest, EveryEnumerationRoundTripsThroughItsRawValue) {
  // Going out and back also proves the raw names distinct: if two themes shared a name, one of
  // them would come back as the other.
  for (auto theme : allThemes) EXPECT_EQ(themeFromRaw(rawValue(theme)), theme);
  for (auto choice : allWhenVelmoraOpens) EXPECT_EQ(whenVelmoraOpensFromRaw(rawValue(choice)), choice);
  for (auto pane : allPanes) EXPECT_EQ(paneFromRaw(rawValue(pane)), pane);
  EXPECT_EQ(rawValue(allPanes.front()), "general");
  EXPECT_EQ(rawValue(allPanes.back()), "advanced");
  EXPECT_EQ(paneFromRaw("General"), std::nullopt);
}

TEST_F(SettingsTest, ASettingIsWrittenAndLoggedOnlyWhenItChanges) {
  Settings settings(file());
  int themeRuns = 0;
  base::Tracker tracker([&] {
    (void)settings.theme.get();
    ++themeRuns;
  });

  // The default is already system, so this set changes nothing: no file appears and the tracker
  // isn't marked.
  settings.theme.set(Theme::system);
  EXPECT_FALSE(tracker.isPending());
  EXPECT_FALSE(std::filesystem::exists(file()));

  settings.theme.set(Theme::dark);
  EXPECT_TRUE(tracker.isPending());
  // The tracker ran once when it was built; set() marked it, and its second run happens in this
  // turn, which brings themeRuns to 2.
  runPendingTurns();
  EXPECT_EQ(themeRuns, 2);
  EXPECT_EQ(reread().text("theme"), "dark");

  settings.budgetNotice.set(true);  // already on
  settings.budgetNotice.set(false);
  settings.shape.set(kit::Shape::flat);
  settings.whenVelmoraOpens.set(WhenVelmoraOpens::newWindow);
  settings.settingsPane.set(Pane::memory);
  // Seven sets so far give four messages: two changed nothing, and settingsPane is saved without
  // being logged.
  EXPECT_EQ(recorder.messages("settings"),
            (std::vector<std::string>{"Set theme to dark", "Set budgetNotice to false", "Set shape to flat",
                                      "Set whenVelmoraOpens to newWindow"}));
  const auto stored = reread();
  EXPECT_EQ(stored.boolean("budgetNotice"), false);
  EXPECT_EQ(stored.text("shape"), "flat");
  EXPECT_EQ(stored.text("whenVelmoraOpens"), "newWindow");
  EXPECT_EQ(stored.text("settingsPane"), "memory");
}

TEST_F(SettingsTest, CoreChoicesAreWrittenAsTheCoresIds) {
  {
    base::UserDefaults writer(file());
    // An unknown engine reads as google while its text stays in the file. This sets up the check
    // below that set() compares with the value read, not with the text stored.
    writer.setText("searchEngine", "altavista");
  }
  Settings settings(file());
  ASSERT_EQ(settings.searchEngine.peek(), SearchEngine::google);
  settings.searchEngine.set(SearchEngine::google);
  EXPECT_EQ(reread().text("searchEngine"), "altavista") << "the same engine writes nothing";
  settings.searchEngine.set(SearchEngine::duckDuckGo);
  settings.keepHistory.set(KeepHistory::week);
  EXPECT_EQ(reread().text("searchEngine"), "duckduckgo");
  EXPECT_EQ(reread().text("keepHistory"), "week");
  EXPECT_EQ(recorder.messages("settings"),
            (std::vector<std::string>{"Set searchEngine to duckduckgo", "Set keepHistory to week"}));
}

TEST_F(SettingsTest, SettingsAndAnotherClientOfTheFileKeepEachOthersKeys) {
  // Opened before Settings has saved anything, so what it read at the start lacks the keys written
  // below. Its save of setupShown must still keep memoryBudgetMB and theme; writing back a whole
  // old copy of the file would lose them.
  base::UserDefaults elsewhere(file());  // say, another run of the program over the same file
  Settings settings(file());
  settings.memoryBudgetMB.set(2048);
  settings.theme.set(Theme::light);
  elsewhere.setBoolean("setupShown", true);
  // The same rule the other way round: this save must keep setupShown, which the other client has
  // just written.
  settings.allowWebInspector.set(true);
  const auto stored = reread();
  EXPECT_EQ(stored.integer("memoryBudgetMB"), 2048);
  EXPECT_EQ(stored.text("theme"), "light");
  EXPECT_EQ(stored.boolean("setupShown"), true);
  EXPECT_EQ(stored.boolean("allowWebInspector"), true);
}

// Needs no fixture: the parse functions take the text itself, and a missing key is nullopt.
TEST(SettingsReadingTest, EachSwitchAndNumberHasOneParse) {
  struct Case {
    std::optional<std::string> stored;
    bool loose;   // missing reads as true
    bool strict;  // anything but a stored Boolean reads as false
    std::optional<std::int64_t> number;
  };
  // One text can mean different things to the three parses. "12x" is loosely true, strictly false
  // and no number, while "-3" is loosely true and the number -3. An empty text is loosely false,
  // though a missing one is true. Twenty nines go beyond a 64-bit integer, whose limit is about
  // 9.2 times 10 to the 18th, so they give no number but still read as loosely true.
  const Case cases[] = {
      {std::nullopt, true, false, std::nullopt},
      {"true", true, true, std::nullopt},
      {"false", false, false, std::nullopt},
      {"1", true, true, 1},
      {"0", false, false, 0},
      {"YES", true, false, std::nullopt},
      {"no", false, false, std::nullopt},
      {"  +007", true, false, std::nullopt},
      {"-3", true, false, -3},
      {"", false, false, std::nullopt},
      {"12x", true, false, std::nullopt},
      {"99999999999999999999", true, false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.value_or("(missing)"));
    // The second argument is what a missing text gives: true here, false for the strict parse
    // below.
    EXPECT_EQ(readLooseBoolean(c.stored, true), c.loose);
    EXPECT_EQ(readStrictBoolean(c.stored, false), c.strict);
    EXPECT_EQ(readInteger(c.stored), c.number);
  }
}

TEST_F(SettingsTest, AHandEditedSwitchMeansTheSameToEveryReader) {
  {
    base::UserDefaults writer(file());
    writer.setText("perTabMemory", "no");
    writer.setText("budgetNotice", "yes");
    // The trailing unit spoils the number, so the budget is the default 0 and not 2048.
    writer.setText("memoryBudgetMB", "2048 MB");
  }
  Settings settings(file());
  EXPECT_FALSE(settings.perTabMemory.peek());
  EXPECT_TRUE(settings.budgetNotice.peek());
  EXPECT_EQ(settings.memoryBudgetMB.peek(), 0);
}

TEST_F(SettingsTest, AChangeMadeToTheFileByHandReachesTheReadersAndIsNeverOverwritten) {
  std::filesystem::create_directories(file().parent_path());
  Settings settings(file());
  settings.theme.set(Theme::dark);
  int runs = 0;
  // Reads shape alone, so a change to keepHistory or theme adds no run.
  base::Tracker tracker([&] {
    (void)settings.shape.get();
    ++runs;
  });
  {
    // An editor's save: the whole file written anew, with one value changed and one added.
    base::UserDefaults editor(file());
    editor.setText("shape", "flat");
    // The two writes may arrive one after the other, so the wait below asks for both values.
    editor.setText("keepHistory", "day");
  }
  // Waits for the edit to arrive. Where the system's file watches are used up (other programs of the
  // same user hold them all), the platform looks at the file every five seconds instead; the limit
  // only ends a wait for something that never comes.
  ASSERT_TRUE(base::testing::turnUntil(
      [&] { return settings.shape.peek() == kit::Shape::flat && settings.keepHistory.peek() == KeepHistory::day; },
      std::chrono::seconds(60)));
  EXPECT_EQ(settings.keepHistory.peek(), KeepHistory::day);
  // The new value can be in place before the tracker has run again. This turn lets it run, so runs
  // is 1 from building plus 1 for shape.
  runPendingTurns();
  EXPECT_EQ(runs, 2);
  // The program's next change writes its own key only, over what the editor saved.
  settings.theme.set(Theme::light);
  const auto stored = reread();
  EXPECT_EQ(stored.text("shape"), "flat");
  EXPECT_EQ(stored.text("keepHistory"), "day");
  EXPECT_EQ(stored.text("theme"), "light");
}

TEST_F(SettingsTest, AFileRemovedOrMadeUnreadableWhileRunning) {
  Settings settings(file());
  // This value and the next differ from their defaults, true and nullopt, so keeping them and
  // falling back to defaults give different results below.
  settings.budgetNotice.set(false);
  settings.lastNest.set(std::string("A"));
  // Half-written text that is no key file leaves the values as they were.
  std::ofstream(file()) << "[settings\nbudgetNotice=";
  // Calls the reading directly, so the outcome doesn't hang on the file watch or the main loop.
  settings.reread();
  EXPECT_FALSE(settings.budgetNotice.peek());
  EXPECT_EQ(settings.lastNest.peek(), "A");
  // A removed file is a set of defaults.
  std::filesystem::remove(file());
  // A missing file and a broken one differ: the first resets the values, the second keeps them.
  settings.reread();
  EXPECT_TRUE(settings.budgetNotice.peek());
  EXPECT_EQ(settings.lastNest.peek(), std::nullopt);
}

}  // namespace
}  // namespace velmora::settings
