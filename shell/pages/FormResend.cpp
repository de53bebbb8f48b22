/*
 * Decides whether a navigation posts a form again, from its kind and request method.
 */
#include "shell/pages/FormResend.hpp"

#include <glib.h>

namespace velmora::pages {

bool sendsFormAgain(NavigationKind kind, std::string_view httpMethod) {
  switch (kind) {
    case NavigationKind::formResubmitted:
      return true;
    case NavigationKind::backForward:
    case NavigationKind::reload:
      // Case is ignored, and the length check keeps "POSTS" from matching.
      return httpMethod.size() == 4 && g_ascii_strncasecmp(httpMethod.data(), "POST", 4) == 0;
    case NavigationKind::linkClicked:
    case NavigationKind::formSubmitted:
    case NavigationKind::other:
      return false;
  }
  return false;
}

}  // namespace velmora::pages
