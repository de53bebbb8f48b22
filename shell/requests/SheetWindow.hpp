#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <functional>
#include <memory>
#include <string>

#include "shell/requests/WindowSheets.hpp"

// What every sheet's window shares: GTK 4.8 has no sheets, so each is a modal window of our own.
namespace velmora::requests {

// A modal window that keeps its size and has no close button of its own, with the title. The
// application's Quit chord works in it as in its browser window.
void styleSheetWindow(Gtk::Window& window, const std::string& title);

// Shows the sheet's window over its browser window and marks that window as having a sheet while
// the answer lives.
std::unique_ptr<WindowSheets::Attachment> presentSheet(Gtk::Window& sheet, Gtk::Window& parent);

// Escape and the window manager's close end the sheet through `end` (the window then stays until
// its owner hides it).
void endOnEscapeOrClose(Gtk::Window& window, std::function<void()> end);

// A wrapping label appended to the box, left-aligned, showing text from outside as it is (never
// read as markup), with an optional style class.
Gtk::Label& appendSheetLabel(Gtk::Box& box, const std::string& text, const char* cssClass = nullptr);

}  // namespace velmora::requests
