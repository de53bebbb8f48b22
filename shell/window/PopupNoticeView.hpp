#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <functional>

namespace velmora::window {

// A small notice over the top of the page: how many pop-ups the page had refused, and a button
// that dismisses it. Passive: the count comes in, the dismissal goes out.
class PopupNoticeView : public Gtk::Box {
 public:
  PopupNoticeView();

  void showCount(int blocked);
  const Gtk::Label& label() const { return label_; }
  Gtk::Button& dismissButton() { return dismiss_; }
  std::function<void()> onDismiss = [] {};

 private:
  Gtk::Label label_;
  Gtk::Button dismiss_;
};

}  // namespace velmora::window
