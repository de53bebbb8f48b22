#pragma once

#include <gtkmm/widget.h>

#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/ShapeFollowing.hpp"

namespace velmora::sidebar {

// Where a dragged row would land: a dashed 1-point outline in the `border` colour, radius 6 when
// rounded and square when flat. Invisible to accessibility and to the pointer.
class DropPlaceholderView : private kit::KitClassInit, public Gtk::Widget, public kit::ShapeFollowing {
 public:
  explicit DropPlaceholderView(kit::Shape shape);

  void follow(kit::Shape shape) override;
  kit::Shape shape() const { return shape_; }

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  kit::Shape shape_;
};

}  // namespace velmora::sidebar
