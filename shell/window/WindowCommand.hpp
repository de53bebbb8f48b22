#pragma once

#include <cstddef>

#include "shell/window/CommandState.hpp"

namespace velmora::window {

// The commands of a browser window that its menus offer.
enum class WindowCommand {
  closeTab,
  copyAddress,
  duplicateTab,
  closeOtherTabs,
  wakeAllTabs,
  pinTab,
  restTab,
  findInPage,
  findNext,
  findPrevious,
  showNextTab,
  showPreviousTab,
  goBack,
  goForward,
  reloadPage,
  reloadWithoutContentBlockers,
  stopLoading,
  zoomIn,
  zoomOut,
  actualSize,
  savePageAs,
  printPage,
  // The "Move to folder" and "Move to Nest" items that open their submenus.
  moveToFolder,
  moveToNest,
  toggleFullScreen,
  // The web inspector for the active page, while pages may be inspected.
  showWebInspector,
  toggleSidebar,
  showNextNest,
  showPreviousNest,
  newNest,
  editNests,
  other,
};

// What a window's menus read of its model at one moment. The target is the tab a tab command is
// about: the tab a sidebar menu opened on, else the active tab of the Nest on screen.
struct WindowFacts {
  bool activeTabInFullScreen = false;
  bool hasTarget = false;
  bool targetHasAddress = false;
  std::size_t otherTabs = 0;
  bool targetIsPinnedCopy = false;
  bool targetCanPin = false;
  bool targetCanRest = false;
  bool anyTabResting = false;
  bool canFindInPage = false;
  bool hasFindWords = false;
  std::size_t shownTabs = 0;
  bool canGoBack = false;
  bool canGoForward = false;
  bool canReload = false;
  bool canReloadWithoutContentBlockers = false;
  bool isLoading = false;
  bool canZoomIn = false;
  bool canZoomOut = false;
  bool canZoomToActualSize = false;
  // "Allow Web Inspector" is on and the active tab has a live page.
  bool canInspectPage = false;
  // A web page of its own on screen, the window shown and no sheet on it.
  bool canPrintPage = false;
  bool windowInFullScreen = false;
  bool sidebarHidden = false;
  std::size_t nests = 0;
  bool nestsEditable = false;
};

// Whether the window command's item is enabled, and its title where it changes ("Exit full screen",
// "Unpin tab", "Show sidebar"). While the active page shows an element in full screen, nothing is.
CommandState validateWindowCommand(WindowCommand command, const WindowFacts& facts);

}  // namespace velmora::window
