#pragma once

#include <gtkmm/widget.h>

#include <string>

#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/QuietLabel.hpp"

namespace velmora::connections {

// The heading of one day in the Connections list: the day's name in small muted capitals, on a
// 14-point line 24 points below the row's top. The row is a heading for assistive technologies.
class ConnectionsDayRowView : private kit::KitClassInit, public Gtk::Widget {
 public:
  ConnectionsDayRowView();
  ~ConnectionsDayRowView() override;
  ConnectionsDayRowView(const ConnectionsDayRowView&) = delete;
  ConnectionsDayRowView& operator=(const ConnectionsDayRowView&) = delete;

  // Sets the shown name only when it differs.
  void setName(const std::string& name);
  const std::string& name() const { return name_; }
  Gtk::Label& label() { return label_; }

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  kit::QuietLabel label_;
  std::string name_;
};

}  // namespace velmora::connections
