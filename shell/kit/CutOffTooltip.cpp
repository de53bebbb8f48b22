#include "shell/kit/CutOffTooltip.hpp"

#include <gtkmm/tooltip.h>
#include <pangomm/layout.h>

namespace velmora::kit {

void tooltipWhenCutOff(Gtk::Widget& host, const Gtk::Label& label) {
  host.set_has_tooltip(true);
  host.signal_query_tooltip().connect(
      [&label](int, int, bool, const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
        auto layout = const_cast<Gtk::Label&>(label).get_layout();
        if (!label.get_visible() || !layout || !layout->is_ellipsized()) return false;
        // Plain text: a page's title is never read as markup.
        tooltip->set_text(label.get_text());
        return true;
      },
      false);
}

}  // namespace velmora::kit
