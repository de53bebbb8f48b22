#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/run/SavingNotices.hpp"

namespace velmora::run {
namespace {

TEST(SavingNoticesTest, TheDamageNoticeSaysWhatStillWorksAndWhereTheFileIs) {
  const auto words = damagedDataWords("“.local/share/velmora” in your Home folder");
  EXPECT_EQ(words.message, "Part of Velmora's saved data is damaged");
  EXPECT_THAT(words.information, ::testing::HasSubstr("Your tabs, pinned tabs and Nests keep working"));
  EXPECT_THAT(
      words.information,
      ::testing::HasSubstr("move the file velmora.db out of the folder “.local/share/velmora” in your Home folder"));
}

// Damage met under the saved windows at the start: the notice says that the tabs of last time
// couldn't be read and that this run's tabs aren't kept either, never that the tabs keep working.
TEST(SavingNoticesTest, TheDamageNoticeAtTheStartSaysTheTabsOfLastTimeCouldNotBeRead) {
  const auto words = damagedDataWords("“.local/share/velmora” in your Home folder", LastTabs::unread);
  EXPECT_EQ(words.message, "Part of Velmora's saved data is damaged");
  EXPECT_THAT(words.information, ::testing::HasSubstr("your windows and tabs from last time couldn't be read"));
  EXPECT_THAT(words.information, ::testing::HasSubstr("the tabs you open now won't be kept for the next start"));
  EXPECT_THAT(words.information, ::testing::Not(::testing::HasSubstr("Your tabs, pinned tabs")));
  EXPECT_THAT(
      words.information,
      ::testing::HasSubstr("move the file velmora.db out of the folder “.local/share/velmora” in your Home folder"));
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
