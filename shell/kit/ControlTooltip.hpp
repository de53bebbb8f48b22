#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::kit {

// The tooltip of a control that shows no words of its own: its name, then the key that does the same
// in brackets when there is one ("Back (Alt+Left)"), as GNOME applications write them.
std::string controlTooltip(std::string_view name, std::optional<std::string_view> key);

}  // namespace velmora::kit
