#pragma once

#include <gtkmm/box.h>
#include <gtkmm/widget.h>

#include "shell/kit/ChildRelease.hpp"
#include "shell/kit/Shape.hpp"
#include "shell/kit/ShapeFollowing.hpp"

namespace velmora::setup {

// The bordered card of the setup panel that groups its rows: a 1-point `line` outline (radius 10,
// square when flat) around a column of rows, with a 1-point separator between two rows.
class SetupCard : public Gtk::Widget, public kit::ShapeFollowing {
 public:
  explicit SetupCard(kit::Shape shape);
  ~SetupCard() override;

  // Appends a row (the card manages it), after a separator when it is not the first.
  void add(Gtk::Widget& row);
  void follow(kit::Shape shape) override;
  kit::Shape shape() const { return shape_; }
  double cornerRadius() const { return shape_ == kit::Shape::rounded ? 10 : 0; }
  Gtk::Box& stack() { return stack_; }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override { return Gtk::SizeRequestMode::HEIGHT_FOR_WIDTH; }
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  kit::Shape shape_;
  Gtk::Box stack_{Gtk::Orientation::VERTICAL, 0};
  // Last: the children go before the member widgets do.
  kit::ChildRelease release_{*this};
};

}  // namespace velmora::setup
