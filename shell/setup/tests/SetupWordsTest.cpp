/*
 * Pins the exact wording the setup shows for each browser, and which of its outcomes offer to
 * choose a file. Everything is reached through SetupWords::of, except the budget lines, which do
 * not depend on a browser. Counted nouns come first, and the same forms then appear inside the
 * longer found lines and row details. A change of wording has to be made here as well.
 */
#include <gtest/gtest.h>

#include "shell/setup/SetupWords.hpp"

namespace velmora::setup {
namespace {

TEST(SetupWords, CountsWithTheirNouns) {
  const auto& chrome = SetupWords::of(Browser::chrome);
  // Zero becomes "no" and only exactly 1 takes the singular, so -3 is plural. Digits are not
  // grouped: 1234 has no separator.
  const std::vector<std::pair<long long, std::string>> cases = {
      {0, "no bookmarks"}, {1, "1 bookmark"}, {2, "2 bookmarks"}, {-3, "-3 bookmarks"}, {1234, "1234 bookmarks"}};
  for (const auto& [n, text] : cases) EXPECT_EQ(chrome.item.counted(n), text);
  EXPECT_EQ(SetupWords::of(Browser::arc).source.counted(3), "3 Arc Spaces");
  EXPECT_EQ(chrome.source.counted(1), "1 Chrome profile");
}

TEST(SetupWords, FoundLines) {
  struct Case {
    Browser browser;
    long long count;
    std::string line;
  };
  // Only Chrome changes its second sentence for a count of one; Arc and Safari keep "Pick the
  // ones" even then. Safari's line counts Nests rather than profiles.
  const std::vector<Case> cases = {
      {Browser::arc, 3, "Velmora found 3 Arc Spaces on this computer. Pick the ones to bring across as Nests."},
      {Browser::arc, 1, "Velmora found 1 Arc Space on this computer. Pick the ones to bring across as Nests."},
      {Browser::chrome, 1, "Velmora found 1 Chrome profile on this computer. Bring it across as a Nest."},
      {Browser::chrome, 2, "Velmora found 2 Chrome profiles on this computer. Pick the ones to bring across as Nests."},
      {Browser::safari, 1, "Velmora found 1 Nest on this computer. Pick the ones to bring across as Nests."},
      {Browser::arc, 0, "Velmora found no Arc Spaces on this computer. Pick the ones to bring across as Nests."},
  };
  for (const auto& c : cases) EXPECT_EQ(SetupWords::of(c.browser).foundLine(c.count), c.line);
}

TEST(SetupWords, RowDetails) {
  struct Case {
    Browser browser;
    long long folders, items;
    std::string detail;
  };
  // Without folders the folder part is dropped, as in "5 pinned tabs", while a row with folders
  // still says "no bookmarks" for zero items. With neither, each browser has its own text. A
  // folder count of -1 is treated like zero.
  const std::vector<Case> cases = {
      {Browser::chrome, 2, 14, "2 folders \u00b7 14 bookmarks"},
      {Browser::chrome, 1, 0, "1 folder \u00b7 no bookmarks"},
      {Browser::safari, 1, 0, "1 folder \u00b7 no bookmarks"},
      {Browser::arc, 0, 5, "5 pinned tabs"},
      {Browser::arc, 0, 3, "3 pinned tabs"},
      {Browser::arc, 0, 0, "No pinned tabs"},
      {Browser::chrome, 0, 0, "Empty bookmarks bar"},
      {Browser::safari, -1, 0, "No bookmarks"},
  };
  for (const auto& c : cases) EXPECT_EQ(SetupWords::of(c.browser).rowDetail(c.folders, c.items), c.detail);
}

TEST(SetupWords, BudgetWordsKeepTheFigureAsItIs) {
  // The figure is passed as text and appears only in the middle line. Budget rows pair with these
  // lines by position, so the suggested quarter has to stay second.
  EXPECT_EQ(SetupWords::budgetWords("16 GB"),
            (std::vector<std::string>{"A few tabs awake at once", "Suggested: a quarter of this computer's 16 GB",
                                      "Many tabs awake at once"}));
}

TEST(SetupWords, FileOffersPerBrowser) {
  const auto& chrome = SetupWords::of(Browser::chrome);
  // The starred outcomes are optional per browser and must be set for Chrome before they are
  // dereferenced here. The streamed title tells which outcome failed.
  for (const Outcome* outcome :
       {&chrome.nothingFound, &chrome.unknownForm, &*chrome.notAllowed, &chrome.importFailed}) {
    EXPECT_FALSE(outcome->choosesFile) << outcome->title;
    EXPECT_FALSE(outcome->opensSettings) << outcome->title;
  }
  const auto& safari = SetupWords::of(Browser::safari);
  for (const Outcome* outcome :
       {&safari.nothingFound, &*safari.noBookmarks, &*safari.notASafariExport, &*safari.tooLarge}) {
    EXPECT_TRUE(outcome->choosesFile) << outcome->title;
  }
  EXPECT_FALSE(safari.unknownForm.choosesFile);
  EXPECT_FALSE(safari.importFailed.choosesFile);
  // While waiting for the export the card's main button itself chooses the file, which is a
  // separate flag from choosesFile.
  EXPECT_TRUE(safari.awaitingFile->primaryChoosesFile);
  EXPECT_EQ(
      safari.awaitingFile->lines.front(),
      "In Safari, choose File \u2192 Export Browsing Data to File\u2026, tick only Bookmarks, and save the file.");
  EXPECT_EQ(SetupWords::of(Browser::arc).unknownForm.lines,
            (std::vector<std::string>{"Arc may have changed how it keeps your Arc Spaces. If you saved them with "
                                      "Velmora Exporter, choose that file."}));
  EXPECT_EQ(safari.filePanel.extensions, (std::vector<std::string>{"zip", "html"}));
  EXPECT_TRUE(safari.filePanel.startsInDownloads);
  // The whole panel is compared, so a change to Chrome's alone fails here.
  EXPECT_EQ(chrome.filePanel, SetupWords::of(Browser::arc).filePanel);
}

}  // namespace
}  // namespace velmora::setup
