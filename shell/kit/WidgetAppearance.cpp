/*
 * Reads the appearance and scale from a widget's settings and window, and reports changes of the
 * two settings that the appearance depends on.
 */
#include "shell/kit/WidgetAppearance.hpp"

#include <gtkmm/settings.h>

#include "shell/kit/ControlGeometry.hpp"

namespace velmora::kit {

Appearance appearanceOf(const Gtk::Widget& widget) {
  const auto settings = const_cast<Gtk::Widget&>(widget).get_settings();
  if (!settings) return Appearance::light;
  // The application's preference is checked first, so it gives dark whatever the theme is called.
  if (settings->property_gtk_application_prefer_dark_theme().get_value()) return Appearance::dark;
  const Glib::ustring theme = settings->property_gtk_theme_name().get_value();
  // The length check keeps the subtraction from wrapping below zero. "Adwaita-dark" has 12
  // characters, so the part from 7 on is compared, in lower case to accept "-Dark" too.
  const bool darkTheme = theme.size() >= 5 && theme.substr(theme.size() - 5).lowercase() == "-dark";
  return darkTheme ? Appearance::dark : Appearance::light;
}

double deviceScaleOf(const Gtk::Widget& widget) {
  if (widget.get_root() == nullptr) return kScaleWithoutWindow;
  return static_cast<double>(widget.get_scale_factor());
}

void watchAppearance(Gtk::Widget& widget, std::function<void()> changed) {
  const auto settings = widget.get_settings();
  if (!settings) return;
  // Both slots share one function object, so any state it holds is common to them.
  auto shared = std::make_shared<std::function<void()>>(std::move(changed));
  // The slots are tied to the widget (a sigc::trackable), so they end when it is destroyed.
  settings->property_gtk_application_prefer_dark_theme().signal_changed().connect(
      sigc::track_obj([shared] { (*shared)(); }, widget));
  settings->property_gtk_theme_name().signal_changed().connect(sigc::track_obj([shared] { (*shared)(); }, widget));
}

}  // namespace velmora::kit
