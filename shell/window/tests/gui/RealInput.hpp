#pragma once

#include <gtkmm/window.h>

#include <initializer_list>

// Key presses sent through the X server (XTest), so they travel the whole way a user's keys do:
// the window's capture phase first, then the focused widget.
namespace velmora::window::testing {

// Puts the pointer over the window (which gives it the keyboard on a display without a window
// manager) and waits until GTK reports it active.
bool focusWindow(Gtk::Window& window);
// Presses the modifiers and the key in order and releases them in reverse; keys are GDK key values.
void typeChord(std::initializer_list<unsigned> keys);
// Clicks the primary button at a point of the window.
void clickAt(Gtk::Window& window, double x, double y);

}  // namespace velmora::window::testing
