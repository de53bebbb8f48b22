#pragma once

#include <gtkmm/eventcontrollerlegacy.h>
#include <gtkmm/widget.h>

#include "shell/kit/HeldButtons.hpp"

namespace velmora::kit {

// Keeps a window's widgets from the toolkit's made-up motions that would end a held press early
// (see HeldButtons). It watches the window's pointer events in the capture phase, before any widget
// sees them, and lets every other event by. It lives as long as the window it was made for.
class MadeUpMotionFilter {
 public:
  explicit MadeUpMotionFilter(Gtk::Widget& window);
  ~MadeUpMotionFilter();
  MadeUpMotionFilter(const MadeUpMotionFilter&) = delete;
  MadeUpMotionFilter& operator=(const MadeUpMotionFilter&) = delete;

 private:
  bool event(const Glib::RefPtr<const Gdk::Event>& event);

  Gtk::Widget& window_;
  HeldButtons held_;
  Glib::RefPtr<Gtk::EventControllerLegacy> events_;
};

}  // namespace velmora::kit
