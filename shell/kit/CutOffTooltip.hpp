#pragma once

#include <gtkmm/label.h>
#include <gtkmm/widget.h>

namespace velmora::kit {

// Gives the host a tooltip with the label's whole text while the label is too narrow to show it all
// (cut off with an ellipsis); a label that fits shows no tooltip. The label is a part of the host
// and lives as long as it.
void tooltipWhenCutOff(Gtk::Widget& host, const Gtk::Label& label);

}  // namespace velmora::kit
