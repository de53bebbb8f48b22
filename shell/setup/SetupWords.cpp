/*
 * Holds the fixed wording of the setup cards as one table per browser and builds the lines that
 * depend on a count. The three builder functions start from a default SetupWords and set only what
 * their browser needs, so what one leaves out keeps its default. SetupWords::of hands out the
 * finished table, and foundLine and rowDetail join its phrases with numbers through
 * Plural::counted.
 */
#include "shell/setup/SetupWords.hpp"

#include <fmt/core.h>

namespace velmora::setup {

namespace {

// These strings are constructed during this file's static initialisation, and the builders copy
// them when SetupWords::of is first called. A static initialiser in another file must therefore
// not call it, as the strings might not exist yet.
const std::string pickLine = "Pick the ones to bring across as Nests.";
const std::string cantSave = "Nothing changed. Velmora can't save Nests right now.";
const std::string chooseExported = "If you saved them with Velmora Exporter, choose that file.";

SetupWords arcWords() {
  SetupWords w;
  w.importTitle = "Import from Arc";
  w.doneTitle = "Imported from Arc";
  w.source = {"Arc Space", "Arc Spaces"};
  w.item = {"pinned tab", "pinned tabs"};
  w.emptyRow = "No pinned tabs";
  w.footer = "Open tabs, history and passwords stay in Arc.";
  w.tabsRow = "Tabs in Nests, from Arc's pinned tabs";
  w.untitledNest = "Arc";
  // Filled by position: the title, the paragraphs, then three flags. Two flags swapped by mistake
  // would still compile, so check their order against Outcome when editing.
  w.nothingFound = {"Velmora didn't find Arc on this computer",
                    {"Arc keeps your Arc Spaces in your .config folder. Velmora looked there and found nothing to "
                     "import.",
                     chooseExported},
                    true,
                    false,
                    false};
  w.unknownForm = {"Velmora can't read Arc's sidebar",
                   {"Arc may have changed how it keeps your Arc Spaces. " + chooseExported},
                   true,
                   false,
                   false};
  w.importFailed = {"Velmora couldn't import your Arc Spaces", {cantSave}, false, false, false};
  w.logName = "Arc's sidebar";
  w.filePanel = {"Choose the file Velmora Exporter saved from Arc.", {"json"}, false};
  return w;
}

SetupWords chromeWords() {
  SetupWords w;
  w.importTitle = "Import from Chrome";
  w.doneTitle = "Imported from Chrome";
  w.source = {"Chrome profile", "Chrome profiles"};
  // Takes the place of pickLine when exactly one profile was found, since there is nothing to pick
  // among.
  w.lineForOne = "Bring it across as a Nest.";
  w.item = {"bookmark", "bookmarks"};
  w.emptyRow = "Empty bookmarks bar";
  w.footer = "Other bookmarks, history and passwords stay in Chrome.";
  w.tabsRow = "Tabs in Nests, from Chrome's bookmarks bar";
  w.untitledNest = "Chrome";
  w.nothingFound = {"Velmora didn't find Chrome on this computer",
                    {"Chrome keeps your profiles in your .config folder."},
                    false,
                    false,
                    false};
  w.unknownForm = {"Velmora can't read Chrome's bookmarks",
                   {"Chrome may have changed how it keeps them. Update Velmora, then import again."},
                   false,
                   false,
                   false};
  // The system asks nobody here: Chrome's files are simply not readable for this account.
  w.notAllowed = {"Velmora can't read Chrome yet",
                  {"Your account may not read Chrome's files. Make .config/google-chrome readable for it, then "
                   "import again."},
                  false,
                  false,
                  false};
  w.importFailed = {"Velmora couldn't import your Chrome profiles", {cantSave}, false, false, false};
  w.logName = "Chrome's profiles";
  w.filePanel = {"Choose the file Velmora Exporter saved from Arc.", {"json"}, false};
  return w;
}

SetupWords safariWords() {
  SetupWords w;
  w.importTitle = "Import from Safari";
  w.doneTitle = "Imported from Safari";
  w.source = {"Nest", "Nests"};
  w.item = {"bookmark", "bookmarks"};
  w.emptyRow = "No bookmarks";
  w.footer = "Other bookmarks, Reading List, history and passwords stay in the file.";
  w.tabsRow = "Tabs in Nests, from Safari's Favorites";
  w.untitledNest = "Safari";
  w.nothingFound = {"There's nothing in Favorites",
                    {"Velmora brings across Safari's Favorites only, and this file's are empty."},
                    true,
                    false,
                    false};
  w.unknownForm = {"Velmora can't read Safari's bookmarks",
                   {"Safari may have changed how it exports them. Update Velmora, then import again."},
                   false,
                   false,
                   false};
  w.importFailed = {"Velmora couldn't import Safari's Favorites", {cantSave}, false, false, false};
  // For Safari, readChosenFile writes this name to the log, both for a problem and for a finished
  // read, so it has to make sense in front of a colon.
  w.logName = "Safari's file";
  w.filePanel = {"Choose the file you exported from Safari.", {"zip", "html"}, true};
  // Only Safari's table sets this: its bookmarks come from a file the user has to export first, so
  // the card explains that before asking for the file.
  w.awaitingFile = Outcome{"Import from Safari",
                           {"In Safari, choose File \u2192 Export Browsing Data to File\u2026, tick only Bookmarks, "
                            "and save the file.",
                            "Then choose that file here."},
                           true,
                           false,
                           true};
  w.fileLine = "This file holds Safari's Favorites. Bring them across as a Nest.";
  w.primaryForOne = "Import Favorites";
  w.doneNote = "Safari's file isn't encrypted. Delete it once you're done with it.";
  w.noBookmarks = Outcome{"This file holds no bookmarks",
                          {"If you exported it from Safari, export again with Bookmarks ticked, then choose the new "
                           "file."},
                          true,
                          false,
                          false};
  w.notASafariExport = Outcome{
      "This isn't a file Safari exported", {"Choose the .zip file you exported from Safari."}, true, false, false};
  // The 64 is plain text here, not derived from a constant, so it has to be kept in step by hand
  // with the size limit it describes.
  w.tooLarge = Outcome{"This file is over 64 MB",
                       {"Export again from Safari with only Bookmarks ticked, then choose the new file."},
                       true,
                       false,
                       false};
  return w;
}

}  // namespace

// With "bookmark" and "bookmarks", 0 gives "no bookmarks", 1 gives "1 bookmark" and 2 gives "2
// bookmarks".
std::string SetupWords::Plural::counted(long long n) const {
  if (n == 0) return "no " + many;
  if (n == 1) return "1 " + one;
  return fmt::format("{} {}", n, many);
}

const SetupWords& SetupWords::of(Browser browser) {
  // All three tables are built on the first call, whichever browser is asked for, and live until
  // the program exits, so callers may keep the reference.
  static const SetupWords arc = arcWords();
  static const SetupWords chrome = chromeWords();
  static const SetupWords safari = safariWords();
  switch (browser) {
    case Browser::chrome:
      return chrome;
    case Browser::safari:
      return safari;
    case Browser::arc:
      break;
  }
  return arc;
}

std::string SetupWords::foundLine(long long count) const {
  std::string line = "Velmora found " + source.counted(count) + " on this computer. ";
  // The condition groups as (count == 1 && lineForOne). One Chrome profile ends in "Bring it
  // across as a Nest."; one Arc Space still ends in pickLine, because Arc's table sets no
  // lineForOne.
  line += count == 1 && lineForOne ? *lineForOne : pickLine;
  return line;
}

std::string SetupWords::rowDetail(long long folders, long long items) const {
  // Folders are tested first, so a Nest with 2 folders and no bookmarks reads "2 folders · no
  // bookmarks"; emptyRow is left for a row with neither.
  if (folders >= 1) return Plural{"folder", "folders"}.counted(folders) + " \u00b7 " + item.counted(items);
  if (items != 0) return item.counted(items);
  return emptyRow;
}

std::vector<std::string> SetupWords::budgetWords(const std::string& computerFigure) {
  // budgetRows pairs these with the choices by index, so the order has to match budgetRowName's
  // eighth, quarter, half. The suggested quarter sits at index 1, where picked_ starts.
  return {"A few tabs awake at once", "Suggested: a quarter of this computer's " + computerFigure,
          "Many tabs awake at once"};
}

}  // namespace velmora::setup
