#pragma once

#include <gtkmm/box.h>

#include <vector>

#include "shell/kit/FillView.hpp"
#include "shell/kit/ShapeFollowing.hpp"
#include "shell/settings/views/SettingsRule.hpp"

namespace velmora::settings {

// The bordered card of a settings group: its rows stacked top to bottom with a hairline between two
// rows, 17 points in from each side, and one point of room inside the border above the first row
// and under the last. Rounded corners of 14 points, square when the shape is flat.
class SettingsCard : public kit::FillView, public kit::ShapeFollowing {
 public:
  // The rows are the card's from now on.
  SettingsCard(const std::vector<Gtk::Widget*>& rows, kit::Shape shape, double width);

  void follow(kit::Shape shape) override;
  kit::Shape shape() const { return shape_; }
  // The hairlines the card made, top to bottom.
  const std::vector<SettingsRule*>& rules() const { return rules_; }

  static constexpr double sideInset = 17;
  static constexpr double flushInset = 1;

 private:
  kit::Shape shape_;
  Gtk::Box* stack_;
  std::vector<SettingsRule*> rules_;
};

}  // namespace velmora::settings
