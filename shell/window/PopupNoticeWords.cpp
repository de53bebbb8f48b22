/*
 * Words a count: 1 gets the singular sentence, 3 gives "Blocked 3 pop-ups from this page".
 */
#include "shell/window/PopupNoticeWords.hpp"

#include <fmt/format.h>

namespace velmora::window {

std::string popupNoticeText(int blocked) {
  if (blocked == 1) return "Blocked a pop-up from this page";
  return fmt::format("Blocked {} pop-ups from this page", blocked);
}

}  // namespace velmora::window
