#pragma once

#include <gtkmm/window.h>

#include <functional>
#include <memory>

#include "shell/privacy/SiteData.hpp"
#include "shell/privacy/views/SiteDataSheetView.hpp"
#include "shell/requests/WindowSheets.hpp"

namespace velmora::privacy {

// The site data sheet: a fixed 600 × 520 window of our own over the settings window (GTK 4.8 has no
// sheets), marked on that window's sheets while it shows. Done, Return, and Escape (in an empty
// search field or elsewhere in the sheet) end it; `onClose` then runs once.
class SiteDataSheet {
 public:
  SiteDataSheet(SiteData& model, kit::Shape shape, SiteDataSheetView::Announce announce);
  ~SiteDataSheet();
  SiteDataSheet(const SiteDataSheet&) = delete;
  SiteDataSheet& operator=(const SiteDataSheet&) = delete;

  // Runs at most once, when the sheet ends.
  std::function<void()> onClose = [] {};

  // Shows the sheet over the window with the keyboard in its search field.
  void show(Gtk::Window& parent);
  // Ends a shown sheet: it leaves its window, then `onClose` runs. Nothing when it is not shown.
  void finish();
  bool isShown() const { return attachment_ != nullptr; }

  SiteDataSheetView& content() { return content_; }
  Gtk::Window& window() { return window_; }

 private:
  Gtk::Window window_;
  SiteDataSheetView content_;
  std::unique_ptr<requests::WindowSheets::Attachment> attachment_;
};

}  // namespace velmora::privacy
