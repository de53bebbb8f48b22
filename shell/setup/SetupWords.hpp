#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/setup/Outcome.hpp"
#include "shell/setup/SetupTypes.hpp"

namespace velmora::setup {

// Every text of the setup that differs between the browsers it imports from, one constant value
// per browser. Nothing else spells a browser's texts.
struct SetupWords {
  // A noun and its plural, with the count in front.
  struct Plural {
    std::string one;
    std::string many;
    // "no bookmarks", "1 bookmark", "3 bookmarks".
    std::string counted(long long n) const;
    friend bool operator==(const Plural&, const Plural&) = default;
  };
  // The open file dialog for choosing an import file.
  struct FilePanel {
    std::string message;
    // Accepted file-name extensions, without the dot.
    std::vector<std::string> extensions;
    bool startsInDownloads = false;
    friend bool operator==(const FilePanel&, const FilePanel&) = default;
  };

  std::string importTitle;
  std::string doneTitle;
  // What one readable unit of the browser is called.
  Plural source;
  // The sentence after the found sentence when exactly one unit was found.
  std::optional<std::string> lineForOne;
  // What a row's contents are counted as.
  Plural item;
  std::string emptyRow;
  std::string footer;
  std::string tabsRow;
  std::string untitledNest;
  Outcome nothingFound;
  Outcome unknownForm;
  std::optional<Outcome> notAllowed;
  Outcome importFailed;
  std::string logName;
  FilePanel filePanel;
  std::optional<Outcome> awaitingFile;
  std::optional<std::string> fileLine;
  std::optional<std::string> primaryForOne;
  std::optional<std::string> doneNote;
  std::optional<Outcome> noBookmarks;
  std::optional<Outcome> notASafariExport;
  std::optional<Outcome> tooLarge;

  static const SetupWords& of(Browser browser);

  // The sentence under the import title after reading the browser.
  std::string foundLine(long long count) const;
  // The detail line of one import row.
  std::string rowDetail(long long folders, long long items) const;
  // The words of the three budget rows, in the order of the core's choices.
  static std::vector<std::string> budgetWords(const std::string& computerFigure);

  friend bool operator==(const SetupWords&, const SetupWords&) = default;
};

}  // namespace velmora::setup
