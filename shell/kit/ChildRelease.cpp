/*
 * Unparents the owner's children from its destroy signal or from this object's destructor;
 * released_ makes the later of the two do nothing.
 */
#include "shell/kit/ChildRelease.hpp"

namespace velmora::kit {

ChildRelease::ChildRelease(Gtk::Widget& owner) : owner_(owner) {
  destroyed_ = owner_.signal_destroy().connect([this] { release(); });
}

ChildRelease::~ChildRelease() {
  destroyed_.disconnect();
  release();
}

void ChildRelease::release() {
  if (released_) return;
  released_ = true;
  while (Gtk::Widget* child = owner_.get_first_child()) child->unparent();
}

}  // namespace velmora::kit
