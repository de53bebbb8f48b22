/*
 * Keeps a focus ring in step with the row's size, corner radius, focus and appearance, and paints
 * it with the children. Allocation places the ring first and then hands the size to the owner's
 * `layoutChildren`; focus and appearance changes restyle the ring, and a shape change places it
 * again.
 */
#include "shell/commandbar/views/FieldRow.hpp"

#include <gtkmm/snapshot.h>

#include "shell/kit/QuietParts.hpp"
#include "shell/kit/WidgetAppearance.hpp"

namespace velmora::commandbar {

namespace {

double radiusOf(kit::Shape shape) { return shape == kit::Shape::rounded ? 10 : 0; }

}  // namespace

FieldRow::FieldRow(kit::Shape shape) : Glib::ObjectBase("VelmoraCommandBarFieldRow"), radius_(radiusOf(shape)) {
  kit::quietContainer(*this);
  kit::watchAppearance(*this, [this] {
    ring_.update(hasFocus_, kit::appearanceOf(*this));
    queue_draw();
  });
}

// GTK expects a widget's children to be unparented before it goes. Unparenting the first child
// brings the next one forward, so the loop ends when none is left.
FieldRow::~FieldRow() {
  while (Gtk::Widget* child = get_first_child()) child->unparent();
}

void FieldRow::setHasFocus(bool focused) {
  hasFocus_ = focused;
  ring_.update(focused, kit::appearanceOf(*this));
  queue_draw();
}

void FieldRow::follow(kit::Shape shape) {
  radius_ = radiusOf(shape);
  // A new radius does not change the row's size, so no allocation can be counted on to place the
  // ring again.
  placeRing();
  queue_draw();
}

void FieldRow::placeRing() {
  ring_.place({0, 0, static_cast<double>(get_width()), static_cast<double>(get_height())}, radius_);
}

void FieldRow::size_allocate_vfunc(int width, int height, int) {
  ring_.place({0, 0, static_cast<double>(width), static_cast<double>(height)}, radius_);
  layoutChildren(width, height);
}

void FieldRow::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  // Children are drawn first so that the ring lies on top of them.
  for (Gtk::Widget* child = get_first_child(); child; child = child->get_next_sibling()) {
    snapshot_child(*child, snapshot);
  }
  ring_.snapshot(snapshot->gobj());
}

}  // namespace velmora::commandbar
