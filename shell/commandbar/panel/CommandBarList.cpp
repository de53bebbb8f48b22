/*
 * A container whose requested height is set from outside, while layoutChildren places its children
 * for the width it is given.
 */
#include "shell/commandbar/panel/CommandBarList.hpp"

#include <cmath>

namespace velmora::commandbar {

CommandBarList::CommandBarList() : Glib::ObjectBase("VelmoraCommandBarList") {}

// GTK expects a widget to unparent its own children before it is finalized.
CommandBarList::~CommandBarList() {
  while (Gtk::Widget* child = get_first_child()) child->unparent();
}

void CommandBarList::setHeight(double height) {
  if (height == height_) return;
  height_ = height;
  queue_resize();
}

Gtk::SizeRequestMode CommandBarList::get_request_mode_vfunc() const { return Gtk::SizeRequestMode::CONSTANT_SIZE; }

void CommandBarList::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                   int& naturalBaseline) const {
  // Rounded up so that a fractional height is not cut: 100.2 asks for 101.
  minimum = natural = orientation == Gtk::Orientation::VERTICAL ? static_cast<int>(std::ceil(height_)) : 0;
  minimumBaseline = naturalBaseline = -1;
}

void CommandBarList::size_allocate_vfunc(int width, int, int) { layoutChildren(width); }

}  // namespace velmora::commandbar
