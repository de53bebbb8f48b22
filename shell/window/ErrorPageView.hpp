#pragma once

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/widget.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "shell/browser/ErrorPage.hpp"
#include "shell/browser/TabError.hpp"
#include "shell/kit/FillView.hpp"
#include "shell/kit/ShapeFollowing.hpp"
#include "shell/kit/TextButton.hpp"
#include "shell/kit/VelmoraMarkView.hpp"
#include "shell/window/Placement.hpp"

namespace velmora::window {

// The native page a window shows in place of a tab's web page while the tab carries an error: the
// product mark, a status line with a coloured dot, a large heading, an explanatory line and a row of
// buttons, all worded by the error's page. It scrolls when the window is too small, keeps keyboard
// focus among its buttons, and reports the chosen button through `onAction`. One view per shown
// error: a changed error is shown by a new view.
class ErrorPageView : public Gtk::Widget, public kit::ShapeFollowing {
 public:
  ErrorPageView(browser::TabError error, std::uint64_t tab, kit::Shape shape);
  ~ErrorPageView() override;

  std::function<void(browser::ErrorPage::Action)> onAction = [](browser::ErrorPage::Action) {};
  std::uint64_t tab() const { return tab_; }
  const browser::TabError& error() const { return error_; }

  void follow(kit::Shape shape) override;

  // The parts, for the window and for tests.
  const std::vector<std::unique_ptr<kit::TextButton>>& buttons() const { return buttons_; }
  const Gtk::Label& heading() const { return heading_; }
  const Gtk::Label& status() const { return status_; }
  const Gtk::Widget& content() const;
  const kit::FillView& dot() const { return dot_; }

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  class Content;
  bool keyPressed(guint keyval, guint keycode, Gdk::ModifierType state);
  // Whether a point of the page's own coordinates lies on one of its buttons.
  bool buttonAt(double x, double y);
  void tabFrom(const kit::TextButton& button, bool backward);
  void moveFocusLater(kit::TextButton& button);

  std::uint64_t tab_;
  browser::TabError error_;
  Gtk::ScrolledWindow scroll_;
  Content* content_ = nullptr;
  kit::VelmoraMarkView mark_;
  kit::FillView dot_;
  Gtk::Label status_;
  Gtk::Label heading_;
  Gtk::Label line_;
  std::vector<std::unique_ptr<kit::TextButton>> buttons_;
};

}  // namespace velmora::window
