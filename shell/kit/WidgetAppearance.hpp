#pragma once

#include <gtkmm/widget.h>

#include <functional>

#include "shell/kit/Appearance.hpp"

namespace velmora::kit {

// The appearance a widget draws in: dark when the application asks its display's settings for the dark
// variant, or when the theme itself is a dark one.
Appearance appearanceOf(const Gtk::Widget& widget);

// The device scale a widget rounds to: its window's scale factor, 2 while it is in no window.
double deviceScaleOf(const Gtk::Widget& widget);

// Calls `changed` whenever the appearance of the widget's display may have changed. The connection
// ends with the widget.
void watchAppearance(Gtk::Widget& widget, std::function<void()> changed);

}  // namespace velmora::kit
