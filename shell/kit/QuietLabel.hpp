#pragma once

#include <gtkmm/label.h>

#include "shell/kit/KitClassInit.hpp"

namespace velmora::kit {

// A label that only draws text: assistive technologies do not see it, because the view it belongs
// to speaks for it (a row that reads its whole line, a control that carries the help text).
class QuietLabel : private KitClassInit, public Gtk::Label {
 public:
  QuietLabel();
};

// The width of a label's text rounded up to a whole point; 0 for an empty text, whatever its font.
double textWidth(const Gtk::Label& label);

}  // namespace velmora::kit
