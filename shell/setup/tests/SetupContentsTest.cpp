/*
 * Checks which title and which outcome the card gets for each pairing of a listed state with a
 * browser. One table holds the expectations and a nested loop compares them with cardTitle and
 * cardOutcome. Outcomes are reduced to a small number first, so the table tests which actions they
 * offer without repeating their texts. A separate test covers the explanatory lines of three
 * outcomes.
 */
#include <gtest/gtest.h>

#include "shell/setup/SetupContents.hpp"

namespace velmora::setup {
namespace {

using import::ImportProblem;

// The values are single bits, so they can be combined: file | primary is 1 + 4 = 5, expected for
// Safari awaiting its file. No row expects settings, so an outcome that opens them would fail
// here.
enum Flags : int { none = 0, file = 1, settings = 2, primary = 4 };

// A row that gives only a title keeps the default of -1 and so demands that the card has no
// outcome at all.
struct Expected {
  std::string title;
  // -1: no outcome.
  int flags = -1;
};

// Combined flags lie between 0 and 7, so -1 can't be mistaken for an outcome that offers none of
// the three actions, which gives 0.
int flagsOf(const std::optional<Outcome>& outcome) {
  if (!outcome) return -1;
  return (outcome->choosesFile ? file : 0) | (outcome->opensSettings ? settings : 0) |
         (outcome->primaryChoosesFile ? primary : 0);
}

// Every state for each browser: the title and which outcome (by its flags) the card gets.
TEST(SetupContents, EveryStateForEveryBrowser) {
  const std::string nothingArc = "Velmora didn't find Arc on this computer";
  const std::string nothingChrome = "Velmora didn't find Chrome on this computer";
  const std::string nothingSafari = "There's nothing in Favorites";
  const std::string notReadable = "Velmora couldn't read this file";
  const std::string notSidebar = "This isn't a file Velmora Exporter saved";
  const std::string newer = "This file is from a newer Velmora Exporter";
  const std::string unknownArc = "Velmora can't read Arc's sidebar";
  const std::string unknownChrome = "Velmora can't read Chrome's bookmarks";
  const std::string unknownSafari = "Velmora can't read Safari's bookmarks";
  // Rows are filled by position, so the expectations must stay in the order Arc, Chrome, Safari.
  struct Row {
    State state;
    Expected arc, chrome, safari;
  };
  auto problem = [](ImportProblem p) { return State{state::Problem{p}}; };
  // The browser shown decides the text, not the problem's name: noArcData under Chrome still says
  // that Chrome wasn't found. Problems with wording for one browser fall back for the others,
  // notAllowed to the nothing-found outcome and noBookmarks, notASafariExport and tooLarge to the
  // unknown-form one. The notReadable, notASidebarFile and newer outcomes are the same for all
  // three.
  const std::vector<Row> table = {
      {state::Closed{}, {"Import from Arc"}, {"Import from Chrome"}, {"Import from Safari"}},
      {state::Reading{}, {"Import from Arc"}, {"Import from Chrome"}, {"Import from Safari"}},
      {state::List{}, {"Import from Arc"}, {"Import from Chrome"}, {"Import from Safari"}},
      {state::Done{}, {"Imported from Arc"}, {"Imported from Chrome"}, {"Imported from Safari"}},
      {state::MakeDefault{}, {"Make Velmora the default"}, {"Make Velmora the default"}, {"Make Velmora the default"}},
      {state::Budget{}, {"Set a memory budget"}, {"Set a memory budget"}, {"Set a memory budget"}},
      {state::AwaitingFile{}, {"Import from Arc"}, {"Import from Chrome"}, {"Import from Safari", file | primary}},
      {state::NothingFound{}, {nothingArc, file}, {nothingChrome, none}, {nothingSafari, file}},
      {state::ImportFailed{},
       {"Velmora couldn't import your Arc Spaces", none},
       {"Velmora couldn't import your Chrome profiles", none},
       {"Velmora couldn't import Safari's Favorites", none}},
      {problem(ImportProblem::noArcData), {nothingArc, file}, {nothingChrome, none}, {nothingSafari, file}},
      {problem(ImportProblem::noChromeData), {nothingArc, file}, {nothingChrome, none}, {nothingSafari, file}},
      {problem(ImportProblem::notAllowed),
       {nothingArc, file},
       {"Velmora can't read Chrome yet", none},
       {nothingSafari, file}},
      {problem(ImportProblem::notReadable), {notReadable, file}, {notReadable, file}, {notReadable, file}},
      {problem(ImportProblem::unknownForm), {unknownArc, file}, {unknownChrome, none}, {unknownSafari, none}},
      {problem(ImportProblem::notASidebarFile), {notSidebar, file}, {notSidebar, file}, {notSidebar, file}},
      {problem(ImportProblem::newer), {newer, none}, {newer, none}, {newer, none}},
      {problem(ImportProblem::noBookmarks),
       {unknownArc, file},
       {unknownChrome, none},
       {"This file holds no bookmarks", file}},
      {problem(ImportProblem::notASafariExport),
       {unknownArc, file},
       {unknownChrome, none},
       {"This isn't a file Safari exported", file}},
      {problem(ImportProblem::tooLarge), {unknownArc, file}, {unknownChrome, none}, {"This file is over 64 MB", file}},
  };
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto& row = table[i];
    for (const auto& [browser, expected] : {std::pair{Browser::arc, row.arc}, std::pair{Browser::chrome, row.chrome},
                                            std::pair{Browser::safari, row.safari}}) {
      // Names the table row, counted from zero, and the browser's enum value in a failure message,
      // since the checks below are shared by all pairings.
      SCOPED_TRACE(::testing::Message() << "row " << i << ", browser " << static_cast<int>(browser));
      EXPECT_EQ(cardTitle(row.state, browser), expected.title);
      EXPECT_EQ(flagsOf(cardOutcome(row.state, browser)), expected.flags);
    }
  }
}

// The outcomes are dereferenced without a check, which relies on these three problems having one
// for the browser used, as the table above expects. Each problem is tried with a different
// browser, because its text doesn't depend on the browser.
TEST(SetupContents, FixedOutcomesHaveOneLine) {
  const State state = state::Problem{ImportProblem::notReadable};
  EXPECT_EQ(cardOutcome(state, Browser::arc)->lines, std::vector<std::string>{"Choose it again, or another file."});
  EXPECT_EQ(cardOutcome(state::Problem{ImportProblem::newer}, Browser::safari)->lines,
            std::vector<std::string>{"Update Velmora, then import it again."});
  EXPECT_EQ(cardOutcome(state::Problem{ImportProblem::notASidebarFile}, Browser::chrome)->lines,
            std::vector<std::string>{"Choose the file Velmora Exporter saved from Arc."});
}

}  // namespace
}  // namespace velmora::setup
