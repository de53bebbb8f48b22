#pragma once

#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <string>

#include "shell/kit/KitClassInit.hpp"

namespace velmora::history {

// A day's heading on the history page: the day's name in capitals over that day's visits. A heading
// to assistive technologies, named by the day's name as written.
class HistoryDayRowView : private kit::KitClassInit, public Gtk::Widget {
 public:
  HistoryDayRowView();
  ~HistoryDayRowView() override;

  // Does nothing when neither value changed.
  void configure(const std::string& name, bool isFirst);

  const std::string& name() const { return name_; }
  bool isFirst() const { return isFirst_; }
  const Gtk::Label& label() const { return label_; }

 protected:
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  Gtk::Label label_;
  std::string name_;
  bool isFirst_ = false;
};

}  // namespace velmora::history
