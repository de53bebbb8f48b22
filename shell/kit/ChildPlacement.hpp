#pragma once

#include <gtkmm/widget.h>

#include "shell/kit/ControlGeometry.hpp"

namespace velmora::kit {

// Gives a child widget the rectangle in its parent's coordinates; the origin may fall between pixels.
void place(Gtk::Widget& child, const kit::Rect& rect);

// The child's natural size for no particular width.
kit::Size naturalSize(const Gtk::Widget& child);

// The rectangle of a widget in the coordinates of another (an ancestor or any widget of the same
// window); none when they share no window.
std::optional<kit::Rect> boundsIn(const Gtk::Widget& widget, const Gtk::Widget& target);

}  // namespace velmora::kit
