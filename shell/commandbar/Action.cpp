/*
 * Turns an Action into the fixed name used when logging it.
 */
#include "shell/commandbar/Action.hpp"

namespace velmora::commandbar {

std::string_view actionName(Action action) {
  switch (action) {
    case Action::restOffered:
      return "Rest N tabs";
    case Action::reload:
      return "Reload page";
    case Action::reopenClosed:
      return "Reopen closed tab";
    case Action::copyAddress:
      return "Copy address";
    case Action::restThisTab:
      return "Rest this tab";
  }
  // Reached only by a value outside the enum, which gets an empty name.
  return {};
}

}  // namespace velmora::commandbar
