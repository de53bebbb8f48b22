#pragma once

#include <cstddef>

#include "shell/window/CommandState.hpp"

namespace velmora::app {

// The application's commands whose menu items it checks before they show.
enum class AppCommand { checkForUpdates, reopenClosedTab, openFile, makeDefaultBrowser, importBrowser, other };

// What the menus read of the application's models at one moment.
struct CommandFacts {
  bool hasSessions = false;
  std::size_t closedItems = 0;
  bool newestClosedIsWindow = false;
  bool hasLaunched = false;
  bool frontWindowHasSheet = false;
  bool isDefaultBrowser = false;
  bool isAskingDefault = false;
  bool hasSetup = false;
  bool setupClosed = false;
  bool nestsEditable = false;
  bool canCheckForUpdates = false;
};

using CommandState = window::CommandState;

// Whether the command's item is enabled, and what it is called, for these facts. The command's
// handler asks again before it acts, since a menu can stay open while the models change.
CommandState validateCommand(AppCommand command, const CommandFacts& facts);

}  // namespace velmora::app
