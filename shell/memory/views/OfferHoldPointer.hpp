#pragma once

#include <gtkmm/widget.h>

#include "shell/memory/OfferHold.hpp"

namespace velmora::memory {

// Holds the offer while the pointer is over the view, and lets go of pointer and focus when the view
// leaves its window (is unmapped). The hold is the view's own member, so it lives as long as the
// controller and the signal that reach it.
void followPointer(Gtk::Widget& view, OfferHold& hold);

}  // namespace velmora::memory
