#include "shell/window/PageArea.hpp"

#include <gtkmm/snapshot.h>

#include "shell/kit/QuietParts.hpp"
#include "shell/kit/WidgetAppearance.hpp"
#include "shell/window/Placement.hpp"

namespace velmora::window {
namespace {

// The layer a child was added on, kept on the child itself.
const char* const kLayerKey = "velmora-page-layer";

}  // namespace

PageArea::PageArea() : Glib::ObjectBase("VelmoraPageArea") {
  kit::quietContainer(*this);
  set_overflow(Gtk::Overflow::HIDDEN);
  set_hexpand(true);
  set_vexpand(true);
  kit::watchAppearance(*this, [this] { queue_draw(); });
}

PageArea::~PageArea() { unparentChildren(*this); }

PageArea::Layer PageArea::layerOf(const Gtk::Widget& widget) {
  const auto value = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget.gobj()), kLayerKey));
  return static_cast<Layer>(value);
}

void PageArea::add(Gtk::Widget& widget, Layer layer) {
  if (widget.get_parent() != nullptr) widget.unparent();
  g_object_set_data(G_OBJECT(widget.gobj()), kLayerKey, GINT_TO_POINTER(static_cast<int>(layer)));
  // Children are kept back to front: insert before the first child on a higher layer.
  Gtk::Widget* above = get_first_child();
  while (above != nullptr && layerOf(*above) <= layer) above = above->get_next_sibling();
  if (above == nullptr) {
    widget.insert_at_end(*this);
  } else {
    widget.insert_before(*this, *above);
  }
  queue_allocate();
}

void PageArea::remove(Gtk::Widget& widget) {
  if (widget.get_parent() != this) return;
  // A layer that leaves with the keyboard focus gives it up first: its owner may free it at once,
  // and the window must not keep pointing at it.
  if (auto* root = widget.get_root(); root != nullptr && containsFocus(widget)) root->unset_focus();
  widget.unparent();
}

bool PageArea::holds(const Gtk::Widget& widget) const { return widget.get_parent() == this; }

void PageArea::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline,
                             int& naturalBaseline) const {
  minimum = natural = 0;
  minimumBaseline = naturalBaseline = -1;
}

void PageArea::size_allocate_vfunc(int width, int height, int) {
  for (Gtk::Widget* child = get_first_child(); child != nullptr; child = child->get_next_sibling()) {
    if (layerOf(*child) == Layer::scene) {
      place(*child, {0, height * 0.3, double(width), height * 0.7});
    } else {
      place(*child, {0, 0, double(width), double(height)});
    }
  }
}

void PageArea::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) { snapshotOnGround(*this, snapshot); }

}  // namespace velmora::window
