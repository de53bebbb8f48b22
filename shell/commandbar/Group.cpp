/*
 * Gives each kind of group its fixed title as a view of a string literal; a value outside the
 * enumeration gives an empty view.
 */
#include "shell/commandbar/Group.hpp"

namespace velmora::commandbar {

std::string_view groupTitle(Group::Kind kind) {
  switch (kind) {
    case Group::Kind::tabs:
      return "Open tabs";
    case Group::Kind::actions:
      return "Actions";
    case Group::Kind::thisPage:
      return "This page";
    case Group::Kind::history:
      return "History";
    case Group::Kind::web:
      return "Web";
  }
  return {};
}

}  // namespace velmora::commandbar
