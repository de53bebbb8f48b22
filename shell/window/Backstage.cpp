/*
 * Keeps web views alive to their pages after they leave a tab, by holding them as laid-out
 * children whose drawing is thrown away. Taking a view in stamps the stage's current size on the
 * view itself; each later allocation reads that stamp back, and letting the view go clears it. No
 * list of views is kept here: the widget's children are the only record.
 */
#include "shell/window/Backstage.hpp"

#include <gtkmm/native.h>
#include <gtkmm/snapshot.h>

#include "shell/kit/AccessibleHiding.hpp"
#include "shell/kit/QuietParts.hpp"
#include "shell/window/Placement.hpp"

namespace velmora::window {
namespace {

// The size a view was given when it came, kept on the view itself.
const char* const kWidthKey = "velmora-stage-width";
const char* const kHeightKey = "velmora-stage-height";

// A view without a stamp reads as 0 by 0, since missing object data is null.
pages::StageSize sizeOf(const Gtk::Widget& view) {
  return {GPOINTER_TO_INT(g_object_get_data(G_OBJECT(view.gobj()), kWidthKey)),
          GPOINTER_TO_INT(g_object_get_data(G_OBJECT(view.gobj()), kHeightKey))};
}

}  // namespace

Backstage::Backstage() : Glib::ObjectBase("VelmoraBackstage") {
  kit::quietContainer(*this);
  set_overflow(Gtk::Overflow::HIDDEN);
  set_can_target(false);
  set_can_focus(false);
  kit::hideFromAccessibility(*this);
}

Backstage::~Backstage() { unparentChildren(*this); }

// A minimized window can stay mapped, so the surface's own state is asked as well.
bool Backstage::showing() const {
  if (!get_mapped() || get_width() <= 0 || get_height() <= 0) return false;
  const auto* native = get_native();
  GdkSurface* surface = native != nullptr ? gtk_native_get_surface(const_cast<GtkNative*>(native->gobj())) : nullptr;
  if (surface == nullptr || !GDK_IS_TOPLEVEL(surface)) return false;
  return (gdk_toplevel_get_state(GDK_TOPLEVEL(surface)) & GDK_TOPLEVEL_STATE_MINIMIZED) == 0;
}

// The stamp is the stage's size at this moment: a view taken in at 800 by 600 stays so when the
// window grows to 1000 by 700. Holding a view again stamps it anew.
pages::StageSize Backstage::hold(Gtk::Widget& view) {
  const pages::StageSize size{get_width(), get_height()};
  g_object_set_data(G_OBJECT(view.gobj()), kWidthKey, GINT_TO_POINTER(size.width));
  g_object_set_data(G_OBJECT(view.gobj()), kHeightKey, GINT_TO_POINTER(size.height));
  if (view.get_parent() != nullptr) view.unparent();
  view.insert_at_end(*this);
  queue_allocate();
  return size;
}

void Backstage::release(Gtk::Widget& view) {
  if (view.get_parent() != this) return;
  // Must come before unparenting, after which the view no longer has this root.
  if (auto* root = view.get_root(); root != nullptr && containsFocus(view)) root->unset_focus();
  view.unparent();
  g_object_set_data(G_OBJECT(view.gobj()), kWidthKey, nullptr);
  g_object_set_data(G_OBJECT(view.gobj()), kHeightKey, nullptr);
}

void Backstage::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline,
                              int& naturalBaseline) const {
  // Asks for no room, so a large held view cannot keep the window from shrinking.
  minimum = natural = 0;
  minimumBaseline = naturalBaseline = -1;
}

void Backstage::size_allocate_vfunc(int, int, int) {
  // Each view keeps its own size, whatever the window does: its page paints at that size.
  for (Gtk::Widget* child = get_first_child(); child != nullptr; child = child->get_next_sibling()) {
    const pages::StageSize size = sizeOf(*child);
    place(*child, {0, 0, double(size.width), double(size.height)});
  }
}

void Backstage::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>&) {
  // Each view draws, so that a page that paints through the toolkit's frames goes on painting, but
  // into a picture nobody sees.
  for (Gtk::Widget* child = get_first_child(); child != nullptr; child = child->get_next_sibling()) {
    GtkSnapshot* unseen = gtk_snapshot_new();
    gtk_widget_snapshot_child(gobj(), child->gobj(), unseen);
    // Freeing the snapshot yields a node we own, or null when nothing was drawn.
    if (GskRenderNode* node = gtk_snapshot_free_to_node(unseen)) gsk_render_node_unref(node);
  }
}

}  // namespace velmora::window
