/*
 * Decides from plain facts whether a command is enabled and, for reopening, how it is titled. It
 * reads no models and changes nothing, so callers must gather current facts first.
 */
#include "shell/app/CommandValidation.hpp"

namespace velmora::app {

CommandState validateCommand(AppCommand command, const CommandFacts& facts) {
  switch (command) {
    case AppCommand::checkForUpdates:
      return {facts.canCheckForUpdates, std::nullopt};
    case AppCommand::reopenClosedTab:
      // Two closed items with a window as the newest give an enabled "Reopen closed window". With
      // none, the command is disabled and its title returns to "Reopen closed tab".
      return {facts.hasSessions && facts.closedItems > 0,
              facts.hasSessions && facts.closedItems > 0 && facts.newestClosedIsWindow ? "Reopen closed window"
                                                                                       : "Reopen closed tab"};
    case AppCommand::openFile:
      return {facts.hasLaunched && !facts.frontWindowHasSheet, std::nullopt};
    case AppCommand::makeDefaultBrowser:
      return {!facts.isDefaultBrowser && !facts.isAskingDefault, std::nullopt};
    case AppCommand::importBrowser:
      return {facts.hasSetup && facts.setupClosed && facts.nestsEditable, std::nullopt};
    case AppCommand::other:
      break;
  }
  return {};
}

}  // namespace velmora::app
