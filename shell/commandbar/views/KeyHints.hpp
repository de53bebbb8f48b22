#pragma once

#include <optional>
#include <string_view>

#include "shell/commandbar/WindowActionRows.hpp"

namespace velmora::commandbar {

// A chord in GTK's notation ("<Control><Shift>c") as the menus show it (GTK's accelerator label) and
// as it is spoken: the modifiers Control, Alt, Shift, Super in that order, then the key's name. None
// for text that is no chord.
std::optional<KeyHint> keyHintOf(std::string_view accelerator);

}  // namespace velmora::commandbar
