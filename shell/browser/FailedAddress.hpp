#pragma once

#include <optional>

#include "shell/browser/Tab.hpp"
#include "shell/browser/Url.hpp"

namespace velmora::browser {

// The address whose load failed while the tab's page holds no document of its own: none
// committed, or only the blank page the engine puts in place of an address it refuses. Such a tab
// rests, is saved and is kept when closed on that address, since what its web view holds would
// bring it back to nothing. Reads the tab without observing it.
std::optional<Url> failedAddress(const Tab& tab);

}  // namespace velmora::browser
