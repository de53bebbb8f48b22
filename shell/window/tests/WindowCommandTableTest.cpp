#include <gtest/gtest.h>

#include <set>
#include <string>

#include "shell/window/WindowChords.hpp"
#include "shell/window/WindowCommandTable.hpp"

namespace velmora::window {
namespace {

TEST(WindowCommandTable, EachActionIsOneRowWithATitle) {
  std::set<std::string_view> seen;
  for (const WindowCommandRow& row : windowCommandTable()) {
    EXPECT_TRUE(seen.insert(row.action).second) << row.action << " is in the table twice";
    EXPECT_FALSE(row.title.empty()) << row.action;
    EXPECT_EQ(windowCommandRow(row.action)->command, row.command) << row.action;
  }
  EXPECT_FALSE(windowCommandRow("no-such-command"));
}

// A key for a window action that no row names would reach nothing, or something no menu shows.
TEST(WindowCommandTable, EveryWindowChordNamesACommandOfTheTable) {
  for (const Chord& chord : windowChords()) {
    if (!chord.action.starts_with("win.")) continue;
    std::string_view action = chord.action.substr(4);
    action = action.substr(0, action.find('('));
    EXPECT_TRUE(windowCommandRow(action)) << chord.action << " (" << chord.accelerator << ")";
  }
}

// A command the window validates must have its own case, or it is enabled whatever the window shows;
// only the commands that are never about a tab or a page may go without one.
TEST(WindowCommandTable, ValidatedCommandsWithoutTheirOwnCaseAreFew) {
  std::set<std::string_view> plain;
  for (const WindowCommandRow& row : windowCommandTable())
    if (row.enabling == Enabling::byValidation && row.command == WindowCommand::other) plain.insert(row.action);
  EXPECT_EQ(plain, (std::set<std::string_view>{"new-tab", "new-folder", "edit-address"}));
}

}  // namespace
}  // namespace velmora::window
