#pragma once

#include <cairomm/surface.h>
#include <gtkmm/window.h>

namespace velmora::kit {

// The window as GTK's own renderer draws it now, in an image surface of the window's size (cairo's
// ARGB32, alpha premultiplied). The surface stays transparent where the window has drawn nothing yet.
// For looking at the controls and checking their pixels; the application itself never needs it.
Cairo::RefPtr<Cairo::ImageSurface> renderWindow(Gtk::Window& window);

}  // namespace velmora::kit
