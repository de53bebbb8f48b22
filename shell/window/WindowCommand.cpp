/*
 * Decides from plain facts whether a window command may act and, for a few, what its item reads.
 * It looks up nothing itself, so the answer is as fresh as the `WindowFacts` passed in.
 * `WindowActions` uses it to enable its actions, to check again before a handler runs, and for the
 * sidebar's tab menus.
 */
#include "shell/window/WindowCommand.hpp"

namespace velmora::window {

CommandState validateWindowCommand(WindowCommand command, const WindowFacts& facts) {
  // No title means that the item's text does not depend on the facts.
  const auto enabled = [](bool value) { return CommandState{value, std::nullopt}; };
  switch (command) {
    case WindowCommand::copyAddress:
    case WindowCommand::duplicateTab:
      return enabled(facts.hasTarget && facts.targetHasAddress);
    case WindowCommand::closeOtherTabs:
      // `otherTabs` leaves out the target, so 1 is enough here, while `shownTabs` below must be at
      // least 2.
      return enabled(facts.hasTarget && facts.otherTabs > 0);
    case WindowCommand::toggleFullScreen:
      return {true, facts.windowInFullScreen ? "Exit full screen" : "Enter full screen"};
    case WindowCommand::wakeAllTabs:
      return enabled(facts.anyTabResting);
    case WindowCommand::findInPage:
      // The find bar would open out of sight while the page shows an element alone.
      return enabled(facts.canFindInPage && !facts.activeTabInFullScreen);
    case WindowCommand::findNext:
    case WindowCommand::findPrevious:
      // Unlike opening the find bar, stepping through matches needs words to look for.
      return enabled(facts.canFindInPage && facts.hasTarget && facts.hasFindWords);
    case WindowCommand::pinTab:
      if (!facts.hasTarget) return {false, "Pin tab"};
      // Comes before `targetCanPin`, so a pinned copy can be unpinned even when that fact is
      // false.
      if (facts.targetIsPinnedCopy) return {true, "Unpin tab"};
      return {facts.targetCanPin, "Pin tab"};
    case WindowCommand::closeTab:
      return enabled(facts.hasTarget);
    case WindowCommand::restTab:
      return enabled(facts.hasTarget && facts.targetCanRest);
    case WindowCommand::showNextTab:
    case WindowCommand::showPreviousTab:
      return enabled(facts.shownTabs > 1);
    case WindowCommand::goBack:
      return enabled(facts.canGoBack);
    case WindowCommand::goForward:
      return enabled(facts.canGoForward);
    case WindowCommand::reloadPage:
      return enabled(facts.canReload);
    case WindowCommand::reloadWithoutContentBlockers:
      return enabled(facts.canReloadWithoutContentBlockers);
    case WindowCommand::stopLoading:
      return enabled(facts.isLoading);
    case WindowCommand::zoomIn:
      return enabled(facts.canZoomIn);
    case WindowCommand::zoomOut:
      return enabled(facts.canZoomOut);
    case WindowCommand::actualSize:
      return enabled(facts.canZoomToActualSize);
    case WindowCommand::showWebInspector:
      return enabled(facts.canInspectPage);
    case WindowCommand::moveToFolder:
      return enabled(facts.hasTarget && !facts.targetIsPinnedCopy);
    case WindowCommand::moveToNest:
      // With 1 Nest there is nowhere to move to; with 2 the item is on, unless the target is a
      // pinned copy.
      return enabled(facts.hasTarget && !facts.targetIsPinnedCopy && facts.nests > 1);
    case WindowCommand::savePageAs:
    case WindowCommand::printPage:
      // Nothing of the page's own while it shows an element in full screen; the window's other
      // commands work, and those that take the page off the screen end its full screen.
      return enabled(facts.canPrintPage && !facts.activeTabInFullScreen);
    case WindowCommand::toggleSidebar:
      return {true, facts.sidebarHidden ? "Show sidebar" : "Hide sidebar"};
    case WindowCommand::showNextNest:
    case WindowCommand::showPreviousNest:
      return enabled(facts.nests > 1);
    case WindowCommand::newNest:
    case WindowCommand::editNests:
      return enabled(facts.nestsEditable);
    // Commands without a rule here share this value and get a default `CommandState`. The switch
    // has no `default` label, so a compiler can warn when a new command lacks a case.
    case WindowCommand::other:
      break;
  }
  return {};
}

}  // namespace velmora::window
