#pragma once

#include <string>

namespace velmora::window {

// The Nest a closed tab comes back in: its own while the Nests still hold it, else the one the
// window shows.
std::string reopenNestID(const std::string& closedIn, bool closedInExists, const std::string& shown);

}  // namespace velmora::window
