#pragma once

#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <functional>
#include <string>

// Finding a widget of a kind inside another (a window, a page, an open menu), depth first.
namespace velmora::window::testing {

template <class Found>
Found* findWithin(Gtk::Widget& widget, const std::function<bool(Found&)>& matches) {
  if (auto* found = dynamic_cast<Found*>(&widget); found && matches(*found)) return found;
  for (Gtk::Widget* child = widget.get_first_child(); child != nullptr; child = child->get_next_sibling()) {
    if (Found* inside = findWithin<Found>(*child, matches)) return inside;
  }
  return nullptr;
}

// The label inside the widget that shows exactly this text (a menu item's title, say).
inline Gtk::Label* labelWithin(Gtk::Widget& widget, const std::string& text) {
  return findWithin<Gtk::Label>(widget, [&text](Gtk::Label& label) { return std::string(label.get_text()) == text; });
}

}  // namespace velmora::window::testing
