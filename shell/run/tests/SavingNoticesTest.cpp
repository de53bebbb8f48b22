#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/run/SavingNotices.hpp"

namespace velmora::run {
namespace {

constexpr const char* folder = "“.local/share/velmora” in your Home folder";

DamageReport rebuilt(std::vector<velmora_interface::DamagedTableRecord> lost) {
  return {StorageFailure::failed("SQLITE_CORRUPT"), MendedStore{"velmora-damaged-2026-01-02-030405.db", lost}};
}

// A rebuilt database: the notice names what was lost, and only that, says that what the user does
// from now on is kept, and where the damaged file is.
TEST(SavingNoticesTest, TheNoticeOfARebuiltDatabaseNamesWhatWasLost) {
  const std::vector<std::pair<std::vector<velmora_interface::DamagedTableRecord>, std::string>> cases{
      {{{"session_windows", 0, true}, {"session_tabs", 0, true}},
       "What couldn't be read is gone: your windows and tabs from last time."},
      // The pinned tabs' copies in last time's windows go with the pinned tabs; the windows and
      // their tabs come back.
      {{{"pinned_tabs", 0, true}, {"session_pinned", 0, false}}, "What couldn't be read is gone: your pinned tabs."},
      {{{"session_pinned", 0, true}}, "What couldn't be read is gone: the pages your pinned tabs showed last time."},
      {{{"nests", 0, true}, {"session_tabs", 3, false}}, "What couldn't be read is gone: your Nests and their tabs."},
      {{{"login_groups", 0, true}}, "What couldn't be read is gone: which of your Nests used shared website logins."},
      {{{"history_visits", 120, true}}, "What couldn't be read is gone: part of your history."},
      {{{"history_items", 0, true}, {"history_visits", 0, true}, {"site_zoom", 0, true}},
       "What couldn't be read is gone: your history and some of your sites' zoom levels and camera and "
       "microphone answers."},
      {{}, "Nothing in it was lost."},
  };
  for (const auto& [lost, sentence] : cases) {
    const auto words = damagedDataWords(rebuilt(lost), folder);
    EXPECT_EQ(words.message, "Part of Velmora's saved data was damaged");
    EXPECT_THAT(words.information, ::testing::HasSubstr(sentence));
    EXPECT_THAT(words.information, ::testing::HasSubstr("what you do from now on is saved as usual"));
    EXPECT_THAT(words.information,
                ::testing::HasSubstr("The damaged file is kept as “velmora-damaged-2026-01-02-030405.db” in the "
                                     "folder “.local/share/velmora” in your Home folder."));
    EXPECT_THAT(words.information, ::testing::Not(::testing::HasSubstr("keep working")));
    if (!sentence.contains("windows and tabs")) {
      EXPECT_THAT(words.information, ::testing::Not(::testing::HasSubstr("windows and tabs")));
    }
  }
}

// A repair the disk refused: the damaged data is all still there, so the way out is room on the
// disk and a new start, which repairs it, never moving the database away; a repaired database that
// could not be opened is the database now, and a new start opens it.
TEST(SavingNoticesTest, TheNoticeOfARepairTheDiskRefusedSaysSoAndKeepsTheDatabase) {
  struct Case {
    RepairFailure failure;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {{StorageFailure::failed("SQLITE_FULL"), std::nullopt},
       {"the disk is full, so Velmora couldn't repair it.",
        "Make some room on the disk, then quit Velmora and open it again: Velmora repairs its data once there is "
        "room."}},
      {{StorageFailure::failed("SQLITE_IOERR"), std::nullopt},
       {"the disk couldn't be written, so Velmora couldn't repair it.",
        "Quit Velmora and open it again once the disk works: Velmora repairs its data then."}},
      {{StorageFailure::failed("SQLITE_CANTOPEN"), "velmora-damaged-2026-01-02-030405.db"},
       {"Velmora repaired its database but couldn't open the repaired one, so what you do from now on isn't saved.",
        "Quit Velmora and open it again to go on with the repaired data.",
        "The damaged file is kept as “velmora-damaged-2026-01-02-030405.db” in the folder “.local/share/velmora” in "
        "your Home folder."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure.failure.text());
    const DamageReport report{StorageFailure::failed("SQLITE_CORRUPT"), std::nullopt, c.failure};
    const auto words = damagedDataWords(report, folder);
    for (const std::string& sentence : c.said) EXPECT_THAT(words.information, ::testing::HasSubstr(sentence));
    EXPECT_THAT(words.information, ::testing::Not(::testing::HasSubstr("velmora.db")));
    EXPECT_THAT(words.information, ::testing::Not(::testing::HasSubstr("couldn't be repaired")));
  }
}

// A database that could not be rebuilt: what lies in the damaged part is missing and not kept,
// never that the pinned tabs and Nests keep working, and the way out is named.
TEST(SavingNoticesTest, TheNoticeOfDamageThatCouldNotBeRepairedClaimsNothingKeepsWorking) {
  for (const LastTabs lastTabs : {LastTabs::read, LastTabs::unread}) {
    const auto words = damagedDataWords({StorageFailure::failed("SQLITE_CORRUPT"), std::nullopt}, folder, lastTabs);
    EXPECT_EQ(words.message, "Part of Velmora's saved data is damaged");
    EXPECT_THAT(words.information, ::testing::HasSubstr("couldn't be repaired"));
    EXPECT_THAT(words.information, ::testing::HasSubstr("changes to it aren't kept"));
    EXPECT_THAT(words.information, ::testing::Not(::testing::HasSubstr("keep working")));
    EXPECT_EQ(words.information.find("your windows and tabs from last time couldn't be read") != std::string::npos ||
                  words.information.find("Your windows and tabs from last time couldn't be read") != std::string::npos,
              lastTabs == LastTabs::unread);
    EXPECT_THAT(
        words.information,
        ::testing::HasSubstr("move the file velmora.db out of the folder “.local/share/velmora” in your Home folder"));
  }
}

TEST(SavingNoticesTest, TheSettingsNoticeNamesEachCause) {
  EXPECT_THAT(unsavedSettingsWords(base::SettingsWriteProblem::full).information,
              ::testing::StartsWith("The disk is full."));
  EXPECT_THAT(unsavedSettingsWords(base::SettingsWriteProblem::readOnly).information,
              ::testing::StartsWith("Velmora's settings folder can't be written to."));
  EXPECT_THAT(unsavedSettingsWords(base::SettingsWriteProblem::other).information,
              ::testing::StartsWith("Velmora's settings file couldn't be written."));
  EXPECT_EQ(unsavedSettingsWords(base::SettingsWriteProblem::other).message, "Velmora can't save your settings");
}

}  // namespace
}  // namespace velmora::run
