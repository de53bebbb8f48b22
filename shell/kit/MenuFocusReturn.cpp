/*
 * Puts keyboard focus back where it was when a popover menu closes. Each focus change in the
 * window updates the remembered widget unless the focus is inside the menu, so at closing it still
 * names the last one outside.
 */
#include "shell/kit/MenuFocusReturn.hpp"

namespace velmora::kit {

MenuFocusReturn::MenuFocusReturn(Gtk::Window& window, Gtk::Popover& menu) : window_(window), menu_(menu) {
  focusMoved();
  focusWatch_ = window_.property_focus_widget().signal_changed().connect([this] { focusMoved(); });
  closedWatch_ = menu_.signal_closed().connect([this] { menuClosed(); });
}

MenuFocusReturn::~MenuFocusReturn() {
  focusWatch_.disconnect();
  closedWatch_.disconnect();
}

bool MenuFocusReturn::inMenu(GtkWidget* widget) const {
  return widget != nullptr &&
         (widget == GTK_WIDGET(menu_.gobj()) || gtk_widget_is_ancestor(widget, GTK_WIDGET(menu_.gobj())));
}

void MenuFocusReturn::focusMoved() {
  GtkWidget* focus = gtk_root_get_focus(GTK_ROOT(window_.gobj()));
  if (!inMenu(focus)) before_.reset(focus);
}

void MenuFocusReturn::menuClosed() {
  // Focus that has already gone elsewhere is left there.
  if (!inMenu(gtk_root_get_focus(GTK_ROOT(window_.gobj())))) return;
  GtkWidget* before = before_.get();
  // The remembered widget may since have left this window or been hidden; then the menu's parent
  // is tried.
  if (before != nullptr && gtk_widget_get_root(before) == GTK_ROOT(window_.gobj()) && gtk_widget_get_mapped(before) &&
      gtk_widget_grab_focus(before))
    return;
  if (Gtk::Widget* button = menu_.get_parent(); button != nullptr && button->get_mapped() && button->grab_focus())
    return;
  window_.unset_focus();
}

}  // namespace velmora::kit
