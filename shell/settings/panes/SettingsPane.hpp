#pragma once

#include <gtkmm/widget.h>

namespace velmora::settings {

// One pane of the settings window: made each time the window switches to it, so it shows the
// settings as they are then, and dropped when the window switches away or closes. Its controls
// write the settings at once; what it follows ends with it.
class SettingsPane {
 public:
  virtual ~SettingsPane() = default;
  // The pane's root view; the window places it.
  virtual Gtk::Widget& view() = 0;
  // The control that takes the keyboard when the window is asked for this pane; none leaves the
  // focus to the window.
  virtual Gtk::Widget* firstFocus() { return nullptr; }
};

}  // namespace velmora::settings
