#pragma once

#include <functional>
#include <string_view>

#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/KitControl.hpp"

namespace velmora::kit {

// The on/off switch: a 40 × 24 track with a 20 × 20 knob at the left when off and the right when on.
// A click (on press), Space or the accessible activation turns it and tells `onChange`; setting `isOn`
// from code never does.
class SwitchControl : private KitClassInit, public KitControl {
 public:
  SwitchControl(std::string_view label, bool isOn, Shape shape, std::string_view identifier);

  std::function<void(bool)> onChange = [](bool) {};

  bool isOn() const { return isOn_; }
  void setOn(bool on);
  // The platform's enabled state; a disabled switch is drawn at alpha 0.4.
  void setEnabled(bool enabled);
  // What a click, Space and the accessible activation do.
  void turnByUser();
  double cornerRadius() const override;

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  void onActivate() override { turnByUser(); }

 private:
  bool isOn_;
};

}  // namespace velmora::kit
