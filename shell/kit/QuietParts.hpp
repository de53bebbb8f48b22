#pragma once

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/widget.h>

// Parts of a window that have nothing to say to a screen reader. GTK 4.8 speaks any part that has
// no label of its own and is not a plain container by its class name
// ("gtkmm__CustomObject_VelmoraPageArea", "GtkScrollbar").
namespace velmora::kit {

// A container that only holds and lays out other parts: a generic element, which carries no name.
// Must be called before the widget first shows (its role is fixed from then on).
void quietContainer(Gtk::Widget& widget);

// A part whose role is fixed already (a live region's label, a part GTK or the engine made) speaks
// no name until it is given one: an empty label, not its class's name. A label's text, set later,
// is its name again.
void quietName(Gtk::Widget& widget);

// The scroller's scroll bars and their inner ranges: read by their position, not by a name.
void quietScrollbars(Gtk::ScrolledWindow& scroller);

}  // namespace velmora::kit
