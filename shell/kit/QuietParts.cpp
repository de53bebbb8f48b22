#include "shell/kit/QuietParts.hpp"

#include <gtk/gtk.h>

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

}  // namespace velmora::kit
