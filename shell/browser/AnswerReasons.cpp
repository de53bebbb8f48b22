/*
 * Gives the log's wording for why a permission request or a dialog got its answer, one overload
 * for each enum.
 */
#include "shell/browser/AnswerReasons.hpp"

namespace velmora::browser {

std::string_view logWord(PermissionReason reason) {
  switch (reason) {
    case PermissionReason::you:
      return "you";
    case PermissionReason::remembered:
      return "a remembered answer";
    case PermissionReason::thisPage:
      return "this page";
    case PermissionReason::pageLeaving:
      return "the page leaving";
  }
  // Reached only by a value outside the enum. With no default label, a compiler can warn when a
  // new reason has no wording here.
  return "";
}

std::string_view logWord(DialogReason reason) {
  switch (reason) {
    case DialogReason::you:
      return "you";
    case DialogReason::dialogsBlocked:
      return "at once, the page's dialogs blocked";
    case DialogReason::pageLeaving:
      return "the page leaving";
    case DialogReason::loadEnding:
      return "the load ending";
    case DialogReason::emailLinkClicked:
      return "at once, an email link you clicked";
    case DialogReason::appLinksDeclined:
      return "at once, the page's links to apps declined";
  }
  return "";
}

}  // namespace velmora::browser
