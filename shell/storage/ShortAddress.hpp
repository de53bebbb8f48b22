#pragma once

#include <string>
#include <string_view>

namespace velmora {

// An address as history lists show it: without the scheme and its "://", and without a final "/"
// when that slash is its only one ("https://host/" reads "host", "https://host/a/" keeps its slash).
std::string shortAddress(std::string_view address);

}  // namespace velmora
