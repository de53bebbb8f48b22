#pragma once

#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <string_view>

#include "shell/kit/ChildRelease.hpp"
#include "shell/kit/FillView.hpp"
#include "shell/kit/PromptCheckbox.hpp"
#include "shell/kit/Shape.hpp"
#include "shell/kit/ShapeFollowing.hpp"

namespace velmora::setup {

// A budget row: a radio button, the figure in the monospaced face, and its words in a fixed column
// after it. The picked row shows a `sidebar` highlight whose rounded corners follow its place in
// the card (radius 9, inside the card's outline). At least 40 high. A click anywhere on the row
// presses the radio.
class SetupChoiceRow : public Gtk::Widget, public kit::ShapeFollowing {
 public:
  // The row manages the radio.
  SetupChoiceRow(kit::PromptCheckbox& radio, std::string_view figure, std::string_view words, kit::Shape shape,
                 bool first, bool last);
  ~SetupChoiceRow() override;

  kit::PromptCheckbox& radio() { return radio_; }
  const kit::FillView& fill() const { return fill_; }
  bool isPicked() const { return isPicked_; }
  // Shows the highlight and turns the radio on, or neither.
  void setPicked(bool picked);
  void follow(kit::Shape shape) override;

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override { return Gtk::SizeRequestMode::HEIGHT_FOR_WIDTH; }
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  double wordsHeight(double width) const;

  kit::PromptCheckbox& radio_;
  kit::FillView fill_{kit::ColorToken::sidebar};
  Gtk::Label figure_;
  Gtk::Label words_;
  bool first_;
  bool last_;
  bool isPicked_ = false;
  // Last: the children go before the member widgets do.
  kit::ChildRelease release_{*this};
};

}  // namespace velmora::setup
