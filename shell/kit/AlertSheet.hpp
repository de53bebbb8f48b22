#pragma once

#include <gtkmm/button.h>
#include <gtkmm/window.h>

#include <functional>
#include <string>

namespace velmora::kit {

// How an alert ended: its first (default) button, or its second button, which Escape and the
// window manager's close also give.
enum class AlertEnding { firstButton, secondButton };

// A question of the program's own as a small modal window (GTK 4.8 has no alert dialog): a
// heading, a message and two buttons, the first the default. Over a parent window when there is
// one, else free-standing. Ends once; the completion runs after the window is hidden.
class AlertSheet {
 public:
  struct Words {
    std::string heading;
    std::string message;
    std::string first;
    std::string second;
  };

  explicit AlertSheet(const Words& words);
  ~AlertSheet();
  AlertSheet(const AlertSheet&) = delete;
  AlertSheet& operator=(const AlertSheet&) = delete;

  // Shows the alert over the parent (none: on its own) and hands its ending to `done` once.
  void show(Gtk::Window* parent, std::function<void(AlertEnding)> done);
  // Brings a shown alert to the front again.
  void present();
  void end(AlertEnding ending);
  bool hasEnded() const { return ended_; }

  // For tests.
  Gtk::Window& window() { return window_; }
  Gtk::Button& firstButton() { return *first_; }
  Gtk::Button& secondButton() { return *second_; }

 private:
  Gtk::Window window_;
  Gtk::Button* first_ = nullptr;
  Gtk::Button* second_ = nullptr;
  std::function<void(AlertEnding)> done_;
  bool ended_ = false;
};

}  // namespace velmora::kit
