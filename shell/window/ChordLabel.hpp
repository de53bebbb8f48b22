#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::window {

// The key of an action as the user reads it in menus and tooltips ("Ctrl+R"): GTK's label of the
// action's first chord in the window's chord table; none when the action has no chord.
std::optional<std::string> chordLabelOf(std::string_view action);

}  // namespace velmora::window
