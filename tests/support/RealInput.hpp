#pragma once

#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <vector>

// Pointer and key events sent through the X server (XTest), so that they travel the whole way a
// user's do: the pressed widget's gestures, the window's capture phase, the focused widget. Tests
// that use them share the display's one pointer and keyboard, so they must not run alongside other
// display tests (RUN_SERIAL).
namespace velmora::testsupport {

// Puts the pointer over the window and gives it the keyboard; waits until GTK reports it active.
[[nodiscard]] bool focusWindow(Gtk::Window& window);
// Moves the pointer to a point of the widget's own coordinates.
void moveTo(Gtk::Widget& widget, double x, double y);
void pressButton(unsigned button = 1);
void releaseButton(unsigned button = 1);
// A press and release of a button held down as long as a quick hand holds it, the program running
// in between as it does for a user's click.
void clickButton(unsigned button, std::chrono::milliseconds held);
// Clicks of the primary button where the pointer is, one every `apart`, each held half of that, at
// that pace however busy the program is: a hand that double-clicks again and again. The program runs
// meanwhile; the clicks are on the display when this returns.
void clickRepeatedly(int count, std::chrono::milliseconds apart);
// Lets go of a held button at the start of the first frame of the widget's window in which `ready`
// holds, before the program reads any event in that frame: the button is up on the display while
// its release has still to reach the window, as when a user lets go while a busy program is
// catching up. Asks for frames meanwhile; answers whether that frame came.
[[nodiscard]] bool releaseButtonAtFrameStart(Gtk::Widget& widget, unsigned button, std::function<bool()> ready);
// Holds a key down (a modifier for a click, say) and lets go of it again (GDK key values).
void holdKey(unsigned key);
void letGoOfKey(unsigned key);
// A click of the primary button at a point of the widget's own coordinates.
void clickAt(Gtk::Widget& widget, double x, double y);
// Presses and releases one key (a GDK key value).
void typeKey(unsigned key);
// Presses the keys in order (modifiers first) and releases them in reverse: a chord such as
// {GDK_KEY_Control_L, GDK_KEY_Tab}.
void typeChord(std::initializer_list<unsigned> keys);
void typeChord(const std::vector<unsigned>& keys);
// A press at one point of the widget and a release at another, with a few moves in between.
void dragFromTo(Gtk::Widget& from, double fx, double fy, Gtk::Widget& to, double tx, double ty);

}  // namespace velmora::testsupport
