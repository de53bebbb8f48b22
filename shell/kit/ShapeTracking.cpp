/*
 * Rereads the shape setting and walks the widget tree only when it differs from the shape last
 * applied.
 */
#include "shell/kit/ShapeTracking.hpp"

#include "shell/kit/ShapeFollowing.hpp"

namespace velmora::kit {

// tracker_ is declared last, so the members that read() uses are constructed before it and
// destroyed after it.
ShapeTracking::ShapeTracking(Gtk::Widget& root, Shape builtWith, std::function<Shape()> readSetting)
    : root_(root), applied_(builtWith), readSetting_(std::move(readSetting)), tracker_([this] { read(); }) {}

void ShapeTracking::read() {
  const Shape shape = readSetting_();
  if (shape == applied_) return;
  applied_ = shape;
  ++walks_;
  applyShape(root_, shape);
}

}  // namespace velmora::kit
