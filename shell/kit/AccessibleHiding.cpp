#include "shell/kit/AccessibleHiding.hpp"

namespace velmora::kit {

void hideFromAccessibility(Gtk::Widget& widget) {
  // GTK marks a part as hidden from assistive technologies whenever the part hides and as shown
  // whenever it shows, so the hidden state alone is lost as soon as a part hidden at first is
  // shown (a row's symbol, a figure that appears later). A part whose role is presentation is never
  // offered to assistive technologies, whatever its visibility; GTK takes a role only until the
  // part is realized, so a part hidden later keeps the state alone.
  if (!widget.get_realized()) {
    g_object_set(widget.gobj(), "accessible-role", GTK_ACCESSIBLE_ROLE_PRESENTATION, nullptr);
  }
  gtk_accessible_update_state(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_STATE_HIDDEN, TRUE, -1);
}

}  // namespace velmora::kit
