#pragma once

#include "shell/kit/TypeStyle.hpp"

namespace velmora::connections {

// The type styles of the Connections list: body text for rows and entries, and the small heading of
// a day.
inline constexpr kit::TypeStyle bodyStyle{
    .family = kit::TypeStyle::Family::system, .size = 13, .lineHeight = 18, .weight = 400, .tracking = 0};
inline constexpr kit::TypeStyle headingStyle{
    .family = kit::TypeStyle::Family::system, .size = 11, .lineHeight = 14, .weight = 600, .tracking = 0.04};

}  // namespace velmora::connections
