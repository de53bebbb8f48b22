#pragma once

#include <gtkmm/overlay.h>

#include <memory>

#include "shell/base/Tracker.hpp"
#include "shell/browser/BrowserModel.hpp"
#include "shell/window/PopupNoticeView.hpp"

namespace velmora::window {

// The window's notice of pop-ups refused by the page in front: shown at the top right of the page
// area while the active tab counts refused pop-ups (until its next navigation), gone when the user
// dismisses it. Lives on the window's overlay, under the floating panels.
class PopupNotice {
 public:
  PopupNotice(browser::BrowserModel& model, Gtk::Overlay& overlay, Gtk::Widget& pageArea);
  ~PopupNotice();
  PopupNotice(const PopupNotice&) = delete;
  PopupNotice& operator=(const PopupNotice&) = delete;

  // The notice while it shows (for tests).
  PopupNoticeView* shown() { return view_.get_visible() ? &view_ : nullptr; }

 private:
  void refresh();
  bool place(Gtk::Widget* child, Gdk::Rectangle& allocation);

  browser::BrowserModel& model_;
  Gtk::Overlay& overlay_;
  Gtk::Widget& pageArea_;
  PopupNoticeView view_;
  sigc::connection placing_;
  std::unique_ptr<base::Tracker> tracker_;
};

}  // namespace velmora::window
