#pragma once

#include <gtkmm/widget.h>

namespace velmora::kit {

// Gives up a custom widget's children once: when GTK disposes the widget (for a widget owned by its
// parent that comes before the C++ destructor, and the children must be gone by then) or when the
// C++ object goes, whichever comes first. Declare it as the widget's last member, so that it goes
// before the member widgets do.
class ChildRelease {
 public:
  explicit ChildRelease(Gtk::Widget& owner);
  ~ChildRelease();
  ChildRelease(const ChildRelease&) = delete;
  ChildRelease& operator=(const ChildRelease&) = delete;

 private:
  void release();

  Gtk::Widget& owner_;
  bool released_ = false;
  sigc::connection destroyed_;
};

}  // namespace velmora::kit
