#pragma once

#include <glib-object.h>
#include <gtkmm/window.h>

#include <memory>
#include <string>

#include "shell/requests/AlertSheet.hpp"

namespace velmora::requests {

// Tells the user, in the window where they asked for something, that it did not happen: an alert
// saying what failed, a line in plain words, and "OK". The answer often comes after whoever asked
// has gone (a sheet that closed, a pane the user left), so a notice holds its window only weakly
// and the alert it shows is kept on the window itself until it ends. Main thread only.
class FailureNotice {
 public:
  struct Words {
    std::string message;
    std::string information;
    friend bool operator==(const Words&, const Words&) = default;
  };

  // Follows the window without keeping it open.
  explicit FailureNotice(Gtk::Window& window);
  // Follows the window the widget is in now; nobody is told when it is in none.
  explicit FailureNotice(Gtk::Widget& asker);
  ~FailureNotice();
  FailureNotice(FailureNotice&&) noexcept;
  FailureNotice& operator=(FailureNotice&&) noexcept;

  // Shows the words on the window while it is open: at once when no other sheet is on it, else
  // once the sheets on it have ended; the same words already waiting or shown there are not shown
  // twice. A window no longer on screen passes the notice to the window it stands over (a sheet's
  // own window to the window it belongs to); without either, nobody is told.
  void show(Words words) const;

  // For tests: the notice the window shows now; none without one.
  static AlertSheet* shownOn(Gtk::Window& window);

 private:
  struct WeakRefFree {
    void operator()(GWeakRef* ref) const;
  };
  std::unique_ptr<GWeakRef, WeakRefFree> window_;
};

}  // namespace velmora::requests
