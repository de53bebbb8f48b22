/*
 * Checks validateCommand through one table: each row pairs a command and a snapshot of facts with
 * the whole CommandState it must give, so a wrong title fails a row just as a wrong enabled flag
 * does. Rows start from default facts and set only the fields they are about.
 */
#include <gtest/gtest.h>

#include "shell/app/CommandValidation.hpp"
#include "shell/app/tests/Changed.hpp"

namespace velmora::app {
namespace {

// Fixes the template's type to CommandFacts. A row can then pass a generic lambda, which converts
// to this std::function but could not have T deduced from it.
CommandFacts facts(const std::function<void(CommandFacts&)>& change) { return testing::changed(change); }

TEST(CommandValidation, TheTableOverModelSnapshots) {
  struct Case {
    const char* name;
    AppCommand command;
    CommandFacts facts;
    // The title is part of the expectation: std::nullopt means the command must give none, not
    // that the row ignores it.
    CommandState state;
  };
  const std::vector<Case> cases{
      {"reopen without sessions", AppCommand::reopenClosedTab, {}, {false, "Reopen closed tab"}},
      {"reopen with nothing closed",
       AppCommand::reopenClosedTab,
       facts([](auto& f) { f.hasSessions = true; }),
       {false, "Reopen closed tab"}},
      {"reopen a tab",
       AppCommand::reopenClosedTab,
       facts([](auto& f) {
         f.hasSessions = true;
         f.closedItems = 2;
       }),
       {true, "Reopen closed tab"}},
      {"reopen a window",
       AppCommand::reopenClosedTab,
       facts([](auto& f) {
         // One closed item is enough to enable the command, and the kind of the newest one picks
         // the title. The row above, with two items and this flag unset, keeps the tab wording.
         f.hasSessions = true;
         f.closedItems = 1;
         f.newestClosedIsWindow = true;
       }),
       {true, "Reopen closed window"}},
      {"open file before launch", AppCommand::openFile, {}, {false, std::nullopt}},
      {"open file after launch",
       AppCommand::openFile,
       facts([](auto& f) { f.hasLaunched = true; }),
       {true, std::nullopt}},
      {"open file over a sheet",
       AppCommand::openFile,
       facts([](auto& f) {
         f.hasLaunched = true;
         f.frontWindowHasSheet = true;
       }),
       {false, std::nullopt}},
      {"make default", AppCommand::makeDefaultBrowser, {}, {true, std::nullopt}},
      {"make default while asking",
       AppCommand::makeDefaultBrowser,
       facts([](auto& f) { f.isAskingDefault = true; }),
       {false, std::nullopt}},
      {"make default once default",
       AppCommand::makeDefaultBrowser,
       facts([](auto& f) { f.isDefaultBrowser = true; }),
       {false, std::nullopt}},
      {"import without setup",
       AppCommand::importBrowser,
       facts([](auto& f) { f.nestsEditable = true; }),
       {false, std::nullopt}},
      {"import while setup works",
       AppCommand::importBrowser,
       facts([](auto& f) {
         // setupClosed stays false here, so editable Nests and an existing setup are not enough.
         f.hasSetup = true;
         f.nestsEditable = true;
       }),
       {false, std::nullopt}},
      {"import with fixed Nests",
       AppCommand::importBrowser,
       facts([](auto& f) {
         f.hasSetup = true;
         f.setupClosed = true;
       }),
       {false, std::nullopt}},
      {"import",
       AppCommand::importBrowser,
       facts([](auto& f) {
         // Import needs all three facts together; each of the three rows before leaves at least
         // one unset.
         f.hasSetup = true;
         f.setupClosed = true;
         f.nestsEditable = true;
       }),
       {true, std::nullopt}},
      {"updates that cannot check", AppCommand::checkForUpdates, {}, {false, std::nullopt}},
      {"anything else", AppCommand::other, {}, {true, std::nullopt}},
  };
  // The loop reports every row from the same line, so the name is what tells a failing row apart.
  for (const Case& c : cases) EXPECT_EQ(validateCommand(c.command, c.facts), c.state) << c.name;
}

}  // namespace
}  // namespace velmora::app
