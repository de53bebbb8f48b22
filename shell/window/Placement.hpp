#pragma once

#include <gtkmm/widget.h>

#include "shell/kit/ControlGeometry.hpp"

// Small helpers for the window's views that place their children themselves from pure layouts.
namespace velmora::window {

// Gives the child exactly this frame (in its parent's coordinates), rounded to whole points.
void place(Gtk::Widget& child, const kit::Rect& frame);
// The child's natural size when nothing constrains it.
kit::Size naturalSize(const Gtk::Widget& child);
// Unparents every child of a widget that placed its children itself.
void unparentChildren(Gtk::Widget& parent);

}  // namespace velmora::window
