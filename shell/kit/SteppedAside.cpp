#include "shell/kit/SteppedAside.hpp"

namespace velmora::kit {

// Its container keeps the view unmapped, whatever its own visibility says; the toolkit takes the
// keyboard focus out of it.
void setSteppedAside(Gtk::Widget& view, Aside aside) { view.set_child_visible(aside == Aside::no); }

bool isSteppedAside(const Gtk::Widget& view) { return !view.get_child_visible(); }

}  // namespace velmora::kit
