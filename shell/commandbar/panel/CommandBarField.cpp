/*
 * Tells onFocusChange whether this text widget holds the focus, by watching the focus widget of
 * whichever window it is rooted in.
 */
#include "shell/commandbar/panel/CommandBarField.hpp"

#include <gtkmm/window.h>

namespace velmora::commandbar {

CommandBarField::CommandBarField() : Glib::ObjectBase("VelmoraCommandBarField") {}

CommandBarField::~CommandBarField() { focusWatch_.disconnect(); }

void CommandBarField::root_vfunc() {
  Gtk::Text::root_vfunc();
  // Drops the watch on an earlier root, so that one focus change is not reported twice.
  focusWatch_.disconnect();
  if (auto* window = dynamic_cast<Gtk::Window*>(get_root())) {
    focusWatch_ = window->property_focus_widget().signal_changed().connect([this] { reportFocus(); });
  }
  reportFocus();
}

void CommandBarField::unroot_vfunc() {
  focusWatch_.disconnect();
  Gtk::Text::unroot_vfunc();
}

void CommandBarField::reportFocus() {
  auto* window = dynamic_cast<Gtk::Window*>(get_root());
  onFocusChange(window && window->get_focus() == this);
}

}  // namespace velmora::commandbar
