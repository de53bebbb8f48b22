#pragma once

#include <gtkmm/window.h>

#include <initializer_list>

namespace velmora::commandbar::testing {

// Gives a window the chords of the window's chord table for the actions ("win.new-tab"), as the
// application gives them to its windows.
void giveChords(Gtk::Window& window, std::initializer_list<const char*> actions);

}  // namespace velmora::commandbar::testing
