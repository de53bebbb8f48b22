#pragma once

#include <gtkmm/widget.h>

namespace velmora::kit {

// Hides a widget from assistive technologies: for parts whose meaning the surrounding widget
// already speaks (a decoration, a label a row reads out itself).
void hideFromAccessibility(Gtk::Widget& widget);

}  // namespace velmora::kit
