#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>

namespace velmora::base {

// A hook that a behaviour of the program depends on has no do-nothing default: whoever makes or
// assembles the object sets it, and the object checks that at once. A hook left unset then fails the
// first test that makes the object, instead of silently doing nothing for the user.
//
//   base::requireHooks("NestsInWindow", {{"tabBytes", bool(hooks.tabBytes)}, ...});
//
// Throws std::invalid_argument naming the owner and every hook that is unset; nothing when all are set.
void requireHooks(std::string_view owner, std::initializer_list<std::pair<std::string_view, bool>> hooks);

}  // namespace velmora::base
