#pragma once

#include <gtkmm/widget.h>

#include "shell/kit/ChildPlacement.hpp"

// The window's views place their children themselves from pure layouts, with the sidebar's helpers.
namespace velmora::window {

using kit::naturalSize;
using kit::place;

// Unparents every child of a widget that placed its children itself.
void unparentChildren(Gtk::Widget& parent);
// Whether keyboard focus is on the widget or inside it.
bool containsFocus(const Gtk::Widget& widget);
// Fills the widget's bounds with `ground` in its appearance, then draws its children back to front.
void snapshotOnGround(Gtk::Widget& widget, const Glib::RefPtr<Gtk::Snapshot>& snapshot);

}  // namespace velmora::window
