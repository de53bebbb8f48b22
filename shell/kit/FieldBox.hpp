#pragma once

#include <gtkmm/widget.h>

#include <functional>

#include "shell/kit/FillView.hpp"
#include "shell/kit/FocusRing.hpp"
#include "shell/kit/ShapeFollowing.hpp"

namespace velmora::kit {

// The rounded background of a search field (find bar, history search, site data): `raised` with a
// 1-point `border` outline, radius 6 (0 when flat), and the kit's focus ring while its field has
// keyboard focus. A press anywhere in it calls `onClick`. Its one child lies over the fill.
class FieldBox : public Gtk::Widget, public ShapeFollowing {
 public:
  explicit FieldBox(Shape shape);
  ~FieldBox() override;

  std::function<void()> onClick = [] {};
  void setChild(Gtk::Widget& child);
  // The owner tells the box when its field gains or loses focus.
  void setHasFocus(bool focused);
  bool hasFocus() const { return hasFocus_; }
  double radius() const { return radius_; }
  const FocusRing& focusRing() const { return ring_; }

  void follow(Shape shape) override;

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  FillView fill_;
  Gtk::Widget* child_ = nullptr;
  FocusRing ring_;
  bool hasFocus_ = false;
  double radius_ = 6;
};

}  // namespace velmora::kit
