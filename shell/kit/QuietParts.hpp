#pragma once

#include <gtkmm/popover.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/widget.h>

#include <string>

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

// A menu the toolkit builds inside a popover (a pop-up choice's, a row's, the main menu's) is read
// as its items alone: the popover takes `name`, the toolkit's own parts inside it (the popover's
// content, its scroll bars, the stack pages of the menu and its submenus) speak no class name, and
// the marks beside the items are left out, each time the menu opens or shows a submenu.
void quietMenu(Gtk::Popover& menu, const std::string& name);

}  // namespace velmora::kit
