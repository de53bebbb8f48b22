#include "shell/kit/QuietParts.hpp"

#include <gtk/gtk.h>

#include <string_view>
#include <vector>

namespace velmora::kit {

void quietContainer(Gtk::Widget& widget) {
  g_object_set(widget.gobj(), "accessible-role", GTK_ACCESSIBLE_ROLE_GENERIC, nullptr);
}

void quietName(Gtk::Widget& widget) {
  gtk_accessible_update_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "", -1);
}

void quietScrollbars(Gtk::ScrolledWindow& scroller) {
  for (Gtk::Widget* bar : {scroller.get_hscrollbar(), scroller.get_vscrollbar()}) {
    if (bar == nullptr) continue;
    quietName(*bar);
    for (Gtk::Widget* part = bar->get_first_child(); part != nullptr; part = part->get_next_sibling()) quietName(*part);
  }
}

void quietMenu(Gtk::Popover& menu, const std::string& name) {
  const auto quiet = [&menu, name] {
    gtk_accessible_update_property(GTK_ACCESSIBLE(menu.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, name.c_str(), -1);
    std::vector<Gtk::Widget*> parts{menu.get_first_child()};
    while (!parts.empty()) {
      Gtk::Widget* part = parts.back();
      parts.pop_back();
      if (part == nullptr) continue;
      parts.push_back(part->get_next_sibling());
      parts.push_back(part->get_first_child());
      const std::string_view type = G_OBJECT_TYPE_NAME(part->gobj());
      if (type == "GtkBuiltinIcon") {
        // A check mark or a submenu's arrow: the item itself says what it is.
        gtk_accessible_update_state(GTK_ACCESSIBLE(part->gobj()), GTK_ACCESSIBLE_STATE_HIDDEN, TRUE, -1);
      } else if (type == "GtkPopoverContent" || type == "GtkScrollbar" || type == "GtkRange") {
        quietName(*part);
      }
    }
  };
  quiet();
  menu.signal_map().connect(quiet);
}

}  // namespace velmora::kit
