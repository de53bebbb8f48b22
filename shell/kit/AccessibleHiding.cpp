#include "shell/kit/AccessibleHiding.hpp"

namespace velmora::kit {

void hideFromAccessibility(Gtk::Widget& widget) {
  gtk_accessible_update_state(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_STATE_HIDDEN, TRUE, -1);
}

}  // namespace velmora::kit
