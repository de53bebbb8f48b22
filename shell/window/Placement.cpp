/*
 * Helpers for widgets that place and draw their own children: emptying the child list, testing for
 * keyboard focus, and painting a background under the children.
 */
#include "shell/window/Placement.hpp"

#include <gtkmm/root.h>
#include <gtkmm/snapshot.h>

#include "shell/kit/Tokens.hpp"
#include "shell/kit/WidgetAppearance.hpp"

namespace velmora::window {

// Asks for the first child anew each round, because unparenting takes the current one out of the
// list.
void unparentChildren(Gtk::Widget& parent) {
  while (Gtk::Widget* child = parent.get_first_child()) child->unparent();
}

bool containsFocus(const Gtk::Widget& widget) {
  auto* root = const_cast<Gtk::Widget&>(widget).get_root();
  // A widget outside a window has no root, and so cannot hold the focus.
  if (root == nullptr) return false;
  const Gtk::Widget* focus = root->get_focus();
  return focus != nullptr && (focus == &widget || focus->is_ancestor(const_cast<Gtk::Widget&>(widget)));
}

void snapshotOnGround(Gtk::Widget& widget, const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  graphene_rect_t bounds;
  graphene_rect_init(&bounds, 0, 0, static_cast<float>(widget.get_width()), static_cast<float>(widget.get_height()));
  const auto ground = kit::Tokens::resolve(kit::ColorToken::ground, kit::appearanceOf(widget));
  gtk_snapshot_append_color(snapshot->gobj(), ground.gobj(), &bounds);
  for (Gtk::Widget* child = widget.get_first_child(); child != nullptr; child = child->get_next_sibling()) {
    gtk_widget_snapshot_child(widget.gobj(), child->gobj(), snapshot->gobj());
  }
}

}  // namespace velmora::window
