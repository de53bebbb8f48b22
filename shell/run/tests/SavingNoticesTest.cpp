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
      {{{"session_windows", 0}, {"session_tabs", 0}},
       "What couldn't be read is gone: your windows and tabs from last time."},
      {{{"pinned_tabs", 0}, {"session_pinned", 0}},
       "What couldn't be read is gone: your windows and tabs from last time and your pinned tabs."},
      {{{"nests", 0}, {"session_tabs", 3}},
       "What couldn't be read is gone: your windows and tabs from last time and your Nests and their tabs."},
      {{{"history_visits", 120}}, "What couldn't be read is gone: part of your history."},
      {{{"history_items", 0}, {"history_visits", 0}, {"site_zoom", 0}},
       "What couldn't be read is gone: your history and some of your sites' zoom levels and camera and "
       "microphone answers."},
      {{}, "Everything in it could still be read, and nothing was lost."},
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
