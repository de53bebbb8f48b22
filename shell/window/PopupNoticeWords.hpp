#pragma once

#include <string>

namespace velmora::window {

// The notice's sentence for the number of pop-ups the page in front had refused since its last
// navigation.
std::string popupNoticeText(int blocked);

}  // namespace velmora::window
