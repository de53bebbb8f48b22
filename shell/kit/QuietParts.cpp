#include "shell/kit/QuietParts.hpp"

#include <glibmm/main.h>
#include <gtk/gtk.h>
#include <gtkmm/stack.h>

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

namespace {

// The toolkit's own parts inside a menu's popover, as they are now.
void quietMenuParts(Gtk::Popover& menu, const std::string& name) {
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
      // A check mark or a submenu's arrow: the item itself says what it is. The toolkit shows the
      // mark again as the item's state changes, and with it to assistive technologies; without a
      // name it says nothing even then.
      quietName(*part);
      gtk_accessible_update_state(GTK_ACCESSIBLE(part->gobj()), GTK_ACCESSIBLE_STATE_HIDDEN, TRUE, -1);
    } else if (type == "GtkPopoverContent" || type == "GtkScrollbar" || type == "GtkRange") {
      quietName(*part);
    } else if (GTK_IS_STACK(part->gobj())) {
      // The menu and each submenu are a page of a stack; a screen reader asks for the pages between
      // the stack and its children, and they have no name of their own: each page's first item
      // names its submenu already.
      GtkStack* stack = GTK_STACK(part->gobj());
      for (GtkWidget* child = gtk_widget_get_first_child(part->gobj()); child != nullptr;
           child = gtk_widget_get_next_sibling(child)) {
        GtkStackPage* page = gtk_stack_get_page(stack, child);
        if (page != nullptr && GTK_IS_ACCESSIBLE(page))
          gtk_accessible_update_property(GTK_ACCESSIBLE(page), GTK_ACCESSIBLE_PROPERTY_LABEL, "", -1);
      }
    }
  }
}

}  // namespace

void quietMenu(Gtk::Popover& menu, const std::string& name) {
  const auto quiet = [&menu, name] { quietMenuParts(menu, name); };
  quiet();
  // Whoever shows the menu may fill it as it shows, after it is mapped (the Nests a tab moves to):
  // once more when the showing is over.
  menu.signal_map().connect([&menu, quiet] {
    quiet();
    Glib::signal_idle().connect_once(sigc::track_object(quiet, menu));
  });
  // A submenu's page and its items can change while the menu is open: they are quieted again as
  // each page comes into view. The menu's stack lives as long as the menu.
  std::vector<Gtk::Widget*> parts{menu.get_first_child()};
  while (!parts.empty()) {
    Gtk::Widget* part = parts.back();
    parts.pop_back();
    if (part == nullptr) continue;
    if (auto* stack = dynamic_cast<Gtk::Stack*>(part)) {
      stack->property_visible_child().signal_changed().connect(quiet);
      return;
    }
    parts.push_back(part->get_next_sibling());
    parts.push_back(part->get_first_child());
  }
}

}  // namespace velmora::kit
