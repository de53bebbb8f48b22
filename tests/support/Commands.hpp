#pragma once

#include <giomm/actiongroup.h>

#include <string>

#include "tests/support/MainLoop.hpp"

namespace velmora::testsupport {

// Runs a command as a user can, once its menu item shows it on: a command follows its state a
// main-loop turn after that changes, and one chosen while off does nothing. False, with nothing
// run, when it never came on.
[[nodiscard]] inline bool activateOnceOn(Gio::ActionGroup& group, const std::string& name) {
  if (!spinUntil([&] { return group.has_action(name) && group.get_action_enabled(name); })) return false;
  group.activate_action(name);
  return true;
}

}  // namespace velmora::testsupport
