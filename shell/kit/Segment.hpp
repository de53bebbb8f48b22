#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/KitControl.hpp"
#include "shell/kit/TypeStyle.hpp"

namespace velmora::kit {

// One choice of a segmented choice: a radio button of its own, picked by a press, Space or the
// accessible activation. Its track places it and gives it its corner radius.
class Segment : private KitClassInit, public KitControl {
 public:
  Segment(std::string_view title, bool isSelected, std::string_view identifier);

  // Set by the track to select this segment.
  std::function<void()> onPick = [] {};

  const std::string& title() const { return title_; }
  bool isSelected() const { return isSelected_; }
  void setSelected(bool selected);
  void setRadius(double radius);
  double cornerRadius() const override;
  // The title's width in the segment style.
  double titleWidth();

  static TypeStyle titleStyle() { return TypeStyle{TypeStyle::Family::system, 13, 18}; }

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  void onActivate() override { onPick(); }

 private:
  std::string title_;
  bool isSelected_;
  double radius_ = 0;
};

}  // namespace velmora::kit
