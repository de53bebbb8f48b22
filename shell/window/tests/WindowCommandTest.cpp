/*
 * Checks validateWindowCommand, which decides from a plain set of facts whether a command is
 * enabled and, for some commands, which title it shows. No window is built: a case starts from
 * default facts, changes the few that matter and compares the complete result. Many commands come
 * as a pair, one case lacking the fact that enables them and one having it, so a dropped condition
 * makes a named case fail.
 */
#include <gtest/gtest.h>

#include <functional>

#include "shell/window/WindowCommand.hpp"

namespace velmora::window {
namespace {

// Builds the facts for one case in place, so the table can stay a single initializer. The facts
// are default-initialized, so WindowFacts has to give its own members their starting values; a new
// fact without one would make the cases unpredictable.
WindowFacts with(const std::function<void(WindowFacts&)>& change) {
  WindowFacts facts;
  change(facts);
  return facts;
}

TEST(WindowCommands, TheValidationTable) {
  struct Case {
    const char* name;
    WindowCommand command;
    WindowFacts facts;
    // The enabled flag, then the title. nullopt means the validation supplies no title, while
    // commands that toggle, such as pinning or full screen, get one even when disabled.
    CommandState state;
  };
  // The least a command about a tab can ask for: a target with an address. Cases that pass this
  // alone and still expect false show that the command needs a further fact, as closing other
  // tabs, pinning and finding next do.
  const auto tab = [](WindowFacts& f) {
    f.hasTarget = true;
    f.targetHasAddress = true;
  };
  // Not every fact is named after its command: saving is enabled by canPrintPage, just like
  // printing. Zooming out stays off when only canZoomIn is set, so the two directions are judged
  // separately.
  const std::vector<Case> cases{
      {"the sidebar toggle while a page fills the screen",
       WindowCommand::toggleSidebar,
       with([](auto& f) { f.activeTabInFullScreen = true; }),
       {true, "Hide sidebar"}},
      {"close a tab whose page fills the screen",
       WindowCommand::closeTab,
       with([&](auto& f) {
         tab(f);
         // A page in full screen does not block closing its tab, toggling the sidebar or opening a
         // new tab. The cases for find and print further down show the commands it does block.
         f.activeTabInFullScreen = true;
       }),
       {true, std::nullopt}},
      {"copy without a tab", WindowCommand::copyAddress, {}, {false, std::nullopt}},
      {"copy a tab without an address",
       WindowCommand::copyAddress,
       with([](auto& f) { f.hasTarget = true; }),
       {false, std::nullopt}},
      {"copy", WindowCommand::copyAddress, with(tab), {true, std::nullopt}},
      {"close others alone", WindowCommand::closeOtherTabs, with(tab), {false, std::nullopt}},
      {"close others",
       WindowCommand::closeOtherTabs,
       with([&](auto& f) {
         tab(f);
         // The count leaves out the target itself: the case above has a tab but no others, and is
         // disabled.
         f.otherTabs = 2;
       }),
       {true, std::nullopt}},
      {"pin without a tab", WindowCommand::pinTab, {}, {false, "Pin tab"}},
      {"pin a file page", WindowCommand::pinTab, with(tab), {false, "Pin tab"}},
      {"unpin a pinned copy",
       WindowCommand::pinTab,
       with([&](auto& f) {
         tab(f);
         // Same target and address as the file page above, which can't be pinned. Being a pinned
         // copy both enables the command and turns its title into Unpin tab.
         f.targetIsPinnedCopy = true;
       }),
       {true, "Unpin tab"}},
      {"find next before words",
       WindowCommand::findNext,
       with([&](auto& f) {
         tab(f);
         // A searchable page is not enough for find next; without words to look for it stays
         // disabled. The next case adds hasFindWords and nothing else.
         f.canFindInPage = true;
       }),
       {false, std::nullopt}},
      {"find next",
       WindowCommand::findNext,
       with([&](auto& f) {
         tab(f);
         f.canFindInPage = true;
         f.hasFindWords = true;
       }),
       {true, std::nullopt}},
      {"wake all with nothing resting", WindowCommand::wakeAllTabs, {}, {false, std::nullopt}},
      {"next tab with one", WindowCommand::showNextTab, with([](auto& f) { f.shownTabs = 1; }), {false, std::nullopt}},
      {"next tab", WindowCommand::showNextTab, with([](auto& f) { f.shownTabs = 2; }), {true, std::nullopt}},
      {"stop while idle", WindowCommand::stopLoading, {}, {false, std::nullopt}},
      {"reload without blockers that are not in place",
       WindowCommand::reloadWithoutContentBlockers,
       with(tab),
       {false, std::nullopt}},
      {"reload without content blockers",
       WindowCommand::reloadWithoutContentBlockers,
       with([](auto& f) { f.canReloadWithoutContentBlockers = true; }),
       {true, std::nullopt}},
      {"enter full screen", WindowCommand::toggleFullScreen, {}, {true, "Enter full screen"}},
      {"exit full screen",
       WindowCommand::toggleFullScreen,
       with([](auto& f) { f.windowInFullScreen = true; }),
       {true, "Exit full screen"}},
      {"show the hidden sidebar",
       WindowCommand::toggleSidebar,
       with([](auto& f) { f.sidebarHidden = true; }),
       {true, "Show sidebar"}},
      {"hide the sidebar", WindowCommand::toggleSidebar, {}, {true, "Hide sidebar"}},
      {"next Nest with one", WindowCommand::showNextNest, with([](auto& f) { f.nests = 1; }), {false, std::nullopt}},
      {"new Nest on a fixed list", WindowCommand::newNest, {}, {false, std::nullopt}},
      {"zoom out at the floor",
       WindowCommand::zoomOut,
       with([](auto& f) { f.canZoomIn = true; }),
       {false, std::nullopt}},
      {"move a gone tab to a folder", WindowCommand::moveToFolder, {}, {false, std::nullopt}},
      {"move to a folder", WindowCommand::moveToFolder, with(tab), {true, std::nullopt}},
      {"move a pinned copy to a folder",
       WindowCommand::moveToFolder,
       with([&](auto& f) {
         tab(f);
         // This single fact turns the enabled case above into a disabled one: a pinned copy can't
         // go into a folder.
         f.targetIsPinnedCopy = true;
       }),
       {false, std::nullopt}},
      {"move to the only Nest",
       WindowCommand::moveToNest,
       with([&](auto& f) {
         tab(f);
         // The count includes the Nest the tab is in, so 1 leaves nowhere to move to and 2 is the
         // smallest number that enables the command.
         f.nests = 1;
       }),
       {false, std::nullopt}},
      {"move to another Nest",
       WindowCommand::moveToNest,
       with([&](auto& f) {
         tab(f);
         f.nests = 2;
       }),
       {true, std::nullopt}},
      {"inspect while pages may not be inspected", WindowCommand::showWebInspector, with(tab), {false, std::nullopt}},
      {"inspect",
       WindowCommand::showWebInspector,
       with([](auto& f) { f.canInspectPage = true; }),
       {true, std::nullopt}},
      {"new tab", WindowCommand::other, {}, {true, std::nullopt}},
      {"new tab while a page fills the screen",
       WindowCommand::other,
       with([](auto& f) { f.activeTabInFullScreen = true; }),
       {true, std::nullopt}},
      {"find", WindowCommand::findInPage, with([](auto& f) { f.canFindInPage = true; }), {true, std::nullopt}},
      {"find in a page in full screen",
       WindowCommand::findInPage,
       with([](auto& f) {
         f.canFindInPage = true;
         // Full screen wins over canFindInPage, which alone enables the command in the case above.
         f.activeTabInFullScreen = true;
       }),
       {false, std::nullopt}},
      {"save without a page of its own", WindowCommand::savePageAs, with(tab), {false, std::nullopt}},
      {"save", WindowCommand::savePageAs, with([](auto& f) { f.canPrintPage = true; }), {true, std::nullopt}},
      {"print", WindowCommand::printPage, with([](auto& f) { f.canPrintPage = true; }), {true, std::nullopt}},
      {"print a page in full screen",
       WindowCommand::printPage,
       with([](auto& f) {
         f.canPrintPage = true;
         // The same override as for find: a printable page can't be printed while it fills the
         // screen.
         f.activeTabInFullScreen = true;
       }),
       {false, std::nullopt}},
  };
  // Compares flag and title together, so a right flag with a wrong title fails too. The name
  // identifies the row in the failure output.
  for (const Case& c : cases) EXPECT_EQ(validateWindowCommand(c.command, c.facts), c.state) << c.name;
}

}  // namespace
}  // namespace velmora::window
