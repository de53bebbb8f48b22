#pragma once

#include <glib-object.h>
#include <gtkmm/window.h>

#include <functional>
#include <memory>
#include <optional>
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

  // Whether the notice answers what the user just did, or comes unasked (the disk refused a write
  // the user never asked for).
  enum class Asking { asked, unasked };

  // Asked when a notice that may have waited is about to show: the words true then, or none when
  // its cause has passed and there is nothing left to tell.
  using Recheck = std::function<std::optional<Words>()>;

  // Shows the words on the window while it is open: at once when no sheet or panel is on it, else
  // once they have ended; an unasked notice also waits while one of the window's text fields is
  // typed into. The same words already waiting or shown there are not shown twice. A notice still
  // waiting when its window closes moves to another window of the application. A window no longer
  // on screen passes the notice to the window it stands over (a sheet's own window to the window it
  // belongs to), else to another window of the application; without any, nobody is told. With
  // `recheck`, the words shown are the ones it gives at that moment.
  void show(Words words, Asking asking = Asking::asked, Recheck recheck = {}) const;

  // For tests: the notice the window shows now; none without one.
  static AlertSheet* shownOn(Gtk::Window& window);

 private:
  struct WeakRefFree {
    void operator()(GWeakRef* ref) const;
  };
  std::unique_ptr<GWeakRef, WeakRefFree> window_;
};

}  // namespace velmora::requests
