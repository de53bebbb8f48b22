#pragma once

#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <string_view>

#include "shell/kit/ChildRelease.hpp"
#include "shell/kit/PromptCheckbox.hpp"

namespace velmora::setup {

// An import row: a check box, the Nest's (or the favourites') title, cut at its end when long, and
// its detail on the right, always whole. 36 high. A click anywhere on the row presses the box.
class SetupTickRow : public Gtk::Widget {
 public:
  static constexpr double kHeight = 36;

  // The row manages the box.
  SetupTickRow(kit::PromptCheckbox& box, std::string_view title, std::string_view detail);
  ~SetupTickRow() override;

  kit::PromptCheckbox& box() { return box_; }
  Gtk::Label& titleLabel() { return title_; }

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  kit::PromptCheckbox& box_;
  Gtk::Label title_;
  Gtk::Label detail_;
  // Last: the children go before the member widgets do.
  kit::ChildRelease release_{*this};
};

}  // namespace velmora::setup
