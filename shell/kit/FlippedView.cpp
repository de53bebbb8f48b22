/*
 * Reports a height set from outside as its size and leaves the placing of its children to the
 * owner's layoutChildren, called at each allocation.
 */
#include "shell/kit/FlippedView.hpp"

#include <cmath>

#include "shell/kit/QuietParts.hpp"

namespace velmora::kit {

FlippedView::FlippedView() : Glib::ObjectBase("VelmoraFlippedView") {
  // The document only holds the rows; a screen reader reads the rows.
  quietContainer(*this);
}

FlippedView::~FlippedView() {
  while (Gtk::Widget* child = get_first_child()) child->unparent();
}

void FlippedView::setHeight(double height) {
  // An unchanged height queues no new layout.
  if (height == height_) return;
  height_ = height;
  queue_resize();
}

Gtk::SizeRequestMode FlippedView::get_request_mode_vfunc() const { return Gtk::SizeRequestMode::CONSTANT_SIZE; }

void FlippedView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                int& naturalBaseline) const {
  // Rounded up so that the end of the last row is not cut: a height of 99.2 asks for 100. No width
  // is asked for.
  minimum = natural = orientation == Gtk::Orientation::VERTICAL ? static_cast<int>(std::ceil(height_)) : 0;
  minimumBaseline = naturalBaseline = -1;
}

void FlippedView::size_allocate_vfunc(int width, int, int) { layoutChildren(width); }

}  // namespace velmora::kit
