#pragma once

#include <gtkmm/widget.h>

#include <functional>

#include "shell/kit/FocusRing.hpp"
#include "shell/kit/ShapeFollowing.hpp"

namespace velmora::commandbar {

// The command bar's field row: it carries the symbol, the field and the "esc" label, which its owner
// places, and draws the keyboard focus ring around itself while the field has focus. No fill.
class FieldRow : public Gtk::Widget, public kit::ShapeFollowing {
 public:
  explicit FieldRow(kit::Shape shape);
  ~FieldRow() override;

  // Places the children in the row's bounds.
  std::function<void(int width, int height)> layoutChildren = [](int, int) {};

  void setHasFocus(bool focused);
  bool hasFocus() const { return hasFocus_; }
  double radius() const { return radius_; }
  const kit::FocusRing& focusRing() const { return ring_; }
  void follow(kit::Shape shape) override;

 protected:
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  void placeRing();

  kit::FocusRing ring_;
  double radius_ = 10;
  bool hasFocus_ = false;
};

}  // namespace velmora::commandbar
