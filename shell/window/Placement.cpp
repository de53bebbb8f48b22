#include "shell/window/Placement.hpp"

#include <gtkmm/requisition.h>

#include <algorithm>
#include <cmath>

namespace velmora::window {

void place(Gtk::Widget& child, const kit::Rect& frame) {
  if (!child.get_visible()) return;
  const int x = static_cast<int>(std::lround(frame.x));
  const int y = static_cast<int>(std::lround(frame.y));
  const int width = std::max(0, static_cast<int>(std::lround(frame.width)));
  const int height = std::max(0, static_cast<int>(std::lround(frame.height)));
  child.size_allocate(Gtk::Allocation(x, y, width, height), -1);
}

kit::Size naturalSize(const Gtk::Widget& child) {
  Gtk::Requisition minimum;
  Gtk::Requisition natural;
  child.get_preferred_size(minimum, natural);
  return {static_cast<double>(natural.get_width()), static_cast<double>(natural.get_height())};
}

void unparentChildren(Gtk::Widget& parent) {
  while (Gtk::Widget* child = parent.get_first_child()) child->unparent();
}

}  // namespace velmora::window
