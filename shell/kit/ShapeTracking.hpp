#pragma once

#include <gtkmm/widget.h>

#include <functional>

#include "shell/base/Tracker.hpp"
#include "shell/kit/Shape.hpp"

namespace velmora::kit {

// Keeps a window's view tree on the shape setting: reads the setting while observing it and, when the
// value differs from the shape last applied, hands it to every following view below `root` in one
// walk. An unchanged value starts no walk. The views were built with `builtWith`.
class ShapeTracking {
 public:
  ShapeTracking(Gtk::Widget& root, Shape builtWith, std::function<Shape()> readSetting);

  // How many walks ran (for tests).
  unsigned walks() const { return walks_; }

 private:
  void read();

  Gtk::Widget& root_;
  Shape applied_;
  unsigned walks_ = 0;
  std::function<Shape()> readSetting_;
  base::Tracker tracker_;
};

}  // namespace velmora::kit
