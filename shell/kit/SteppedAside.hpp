#pragma once

#include <gtkmm/widget.h>

namespace velmora::kit {

// Whether a floating view is kept out of sight for a while.
enum class Aside { no, yes };

// A floating view (a panel, a bar, a notice) that its window keeps out of sight for a while, as
// while a page shows an element in full screen, stays open as it was: it is not drawn, and it takes
// none of the keys and clicks meant for what shows, so its host leaves them alone while it is aside.
void setSteppedAside(Gtk::Widget& view, Aside aside);
bool isSteppedAside(const Gtk::Widget& view);

}  // namespace velmora::kit
