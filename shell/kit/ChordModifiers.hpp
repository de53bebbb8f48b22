#pragma once

#include <gdkmm/enums.h>

namespace velmora::kit {

// Whether the modifiers held with a key are exactly `wanted`, counting only those that make the key
// another chord (Shift, Ctrl, Alt, Super, Hyper, Meta): Caps Lock and mouse buttons never count.
bool holdsOnly(Gdk::ModifierType state, Gdk::ModifierType wanted = Gdk::ModifierType{});

}  // namespace velmora::kit
