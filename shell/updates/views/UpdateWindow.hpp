#pragma once

#include <gtkmm/application.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/window.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "shell/updates/UpdateWindowWords.hpp"

namespace velmora::updates {

// One of the updater's standard windows: the program's icon, a heading, a sentence, an optional
// progress bar, and a row of buttons at the bottom right, the last one the default. Escape and the
// close button close it without a button (`onClosed`). Its texts are set as plain text.
class UpdateWindow final : public Gtk::Window {
 public:
  enum class Progress : std::uint8_t { none, bar };

  UpdateWindow(const UpdateWindowWords& words, Progress progress);

  // A button was pressed, by its place in the words' list. The window stays until its owner closes it.
  std::function<void(std::size_t)> onButton = [](std::size_t) {};
  // The user closed the window without a button.
  std::function<void()> onClosed = [] {};

  // Shows a new fraction (none: the length is not known, the bar pulses) and the line under the bar.
  void showProgress(std::optional<double> fraction, const std::string& line);
  void setButtonEnabled(std::size_t index, bool enabled);
  // Closes the window without calling `onClosed`.
  void closeQuietly();

  const std::string& heading() const { return heading_; }
  Gtk::Button& button(std::size_t index) { return *buttons_.at(index); }
  Gtk::Label& bodyLabel() { return body_; }
  Gtk::ProgressBar* progressBar() { return bar_; }

 private:
  std::string heading_;
  Gtk::Box content_;
  Gtk::Label body_;
  Gtk::ProgressBar* bar_ = nullptr;
  std::vector<Gtk::Button*> buttons_;
  bool quiet_ = false;
};

}  // namespace velmora::updates
