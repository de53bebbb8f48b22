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

// What a sheet holds while it shows. `window`: the browser window takes no input (the window's own
// questions). `tab`: only the asking tab waits; the browser window keeps taking input, so that the
// user can always close the tab or turn to another, and the chord that closes the tab works in the
// sheet as in the window (a page's questions).
enum class SheetHold { window, tab };

// A window that keeps its size and has no close button of its own, with the title, modal when it
// holds the window, and a dialog to assistive technologies. The application's Quit chord works in it
// as in its browser window.
void styleSheetWindow(Gtk::Window& window, const std::string& title, SheetHold hold = SheetHold::window);

// A window over a browser window that holds only a tab (a print dialog a page asked for): Close
// tab and Quit typed in it reach the browser window, as in a sheet that holds its tab.
void passTabChords(Gtk::Window& window);

// Whether a sheet asks the user something, or only tells them something (a notice with its one
// button to say it was read; see `WindowSheets`).
enum class SheetPurpose { asks, tells };

// Shows the sheet's window over its browser window and marks that window as having a sheet while
// the answer lives.
std::unique_ptr<WindowSheets::Attachment> presentSheet(Gtk::Window& sheet, Gtk::Window& parent,
                                                       SheetPurpose purpose = SheetPurpose::asks);

// Escape and the window manager's close end the sheet through `end` (the window then stays until
// its owner hides it).
void endOnEscapeOrClose(Gtk::Window& window, std::function<void()> end);

// A wrapping label appended to the box, left-aligned, showing text from outside as it is (never
// read as markup), with an optional style class. A word longer than a line breaks between its
// characters, so that no text widens the sheet past its line length.
Gtk::Label& appendSheetLabel(Gtk::Box& box, const std::string& text, const char* cssClass = nullptr);

}  // namespace velmora::requests
