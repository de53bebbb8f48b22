#pragma once

#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <string_view>

#include "shell/kit/ShapeFollowing.hpp"

namespace velmora::window {

// A keyboard shortcut drawn as a small key: the shortcut's text (as GTK labels accelerators,
// "Ctrl+Shift+T") centred in an outlined box 22 points high, at least 28 wide and otherwise as wide
// as its text and 7 points on each side. Silent for assistive technologies: the row that holds it
// carries the spoken form.
class KeyCap : public Gtk::Widget, public kit::ShapeFollowing {
 public:
  KeyCap(std::string_view text, kit::Shape shape);
  ~KeyCap() override;

  void follow(kit::Shape shape) override;
  double cornerRadius() const { return shape_ == kit::Shape::flat ? 0 : 6; }
  const Gtk::Label& label() const { return label_; }

  // The cap's width for a text of the given width.
  static double widthFor(double textWidth);

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  kit::Shape shape_;
  Gtk::Label label_;
};

}  // namespace velmora::window
