#pragma once

#include <functional>
#include <string_view>

#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/KitControl.hpp"

namespace velmora::kit {

// The check box and the radio button of cards that ask the user something: a 16-point box (or
// circle) with no title of its own, filled with ink when on. A click (released over it), Space or
// the accessible activation presses it: a check box turns over, a radio button turns on, and then
// `onPress` runs. Whoever shows it sets its state from the model afterwards.
class PromptCheckbox : private KitClassInit, public KitControl {
 public:
  enum class Kind { checkBox, radio };
  static constexpr double kSide = 16;

  PromptCheckbox(Shape shape, std::string_view identifier, Kind kind);

  std::function<void()> onPress = [] {};
  // When set, Tab and Shift-Tab on the focused box go here (true with Shift) instead of moving focus.
  std::function<void(bool)> onTab;

  Kind kind() const { return kind_; }
  bool isOn() const { return isOn_; }
  // Sets the state from code; never calls `onPress`.
  void setOn(bool on);
  // The name assistive technologies read for the box.
  void setSpokenLabel(std::string_view label) { setAccessibleLabel(label); }
  // What a click does, when the box is enabled.
  void performClick();
  double cornerRadius() const override;

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  void onActivate() override { performClick(); }

 private:
  Kind kind_;
  bool isOn_ = false;
};

}  // namespace velmora::kit
