#pragma once

#include <gtkmm/window.h>
#include <sys/types.h>

#include <filesystem>
#include <string>

struct _XDisplay;

// A real window manager (openbox) on the test display for as long as the object lives, so that
// focus, activation, full screen and closing behave as they do on a user's desktop. Start it before
// GTK opens the display: GDK looks for a window manager when it connects and keeps what it found.
namespace velmora::testsupport {

class WindowManager {
 public:
  // Starts openbox on the display DISPLAY names, with its own key bindings taken away (they would
  // take chords the program's tests press), and waits until it manages the screen. Throws when it
  // cannot start or never takes the screen.
  WindowManager();
  // Ends the manager and waits for it; the windows stay on the display.
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // Whether the manager still runs and announces itself on the screen.
  bool managing() const;
  // Asks the manager to close the window, as the close button of its title bar does; false when the
  // window is not on screen.
  bool close(Gtk::Window& window);

 private:
  std::filesystem::path folder_;
  pid_t process_ = -1;
  _XDisplay* display_ = nullptr;
};

}  // namespace velmora::testsupport
