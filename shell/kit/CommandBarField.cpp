#include "shell/kit/CommandBarField.hpp"

#include <gtkmm/window.h>

namespace velmora::kit {

CommandBarField::CommandBarField() : Glib::ObjectBase("VelmoraCommandBarField") {
  // GTK 4.8 gives a bare text widget no role of its own (it expects to sit inside an entry): without
  // one, screen readers pass over the field, its name and its focus.
  g_object_set(gobj(), "accessible-role", GTK_ACCESSIBLE_ROLE_TEXT_BOX, nullptr);
  g_signal_connect(gobj(), "preedit-changed", G_CALLBACK(+[](GtkText*, const char* preedit, gpointer self) {
                     static_cast<CommandBarField*>(self)->composing_ = preedit && *preedit;
                   }),
                   this);
}

CommandBarField::~CommandBarField() { focusWatch_.disconnect(); }

void CommandBarField::root_vfunc() {
  Gtk::Text::root_vfunc();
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

}  // namespace velmora::kit
