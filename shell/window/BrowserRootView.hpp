#pragma once

#include <gtkmm/widget.h>

#include <functional>

#include "shell/window/LoadingBarState.hpp"
#include "shell/window/WindowGeometry.hpp"

namespace velmora::window {

// The root of a browser window's content: the sidebar on the left (264 points; slid off to the left
// while hidden), the page area beside it, the loading bar over the page area's top, the top bar
// across the top while the sidebar is hidden, and the find bar in the 44 points above the page area
// while one shows. Pure layout from `sidebarLeading` and `pageAreaTop`; the views are the window's.
class BrowserRootView : public Gtk::Widget {
 public:
  BrowserRootView(Gtk::Widget& sidebar, Gtk::Widget& pageArea, Gtk::Widget& loadingBar, Gtk::Widget& topBar);
  ~BrowserRootView() override;

  // Places the views for the sidebar state, sliding over 0.15 s when animated; `done` runs when the
  // views have reached their places (at once when not animated), unless a later change came first.
  void setSidebar(
      SidebarState state, Motion motion, std::function<void()> done = [] {});
  SidebarState sidebar() const { return sidebar_; }
  // The find bar goes just below the sidebar in the stacking order; null removes it.
  void setFindBar(Gtk::Widget* findBar);
  // Alone, the page area covers the whole view and the other views are out of sight (unmapped, so
  // the keyboard focus leaves them), each keeping its own state to come back with.
  void setPresentation(PagePresentation presentation);
  PagePresentation presentation() const { return presentation_; }
  // The page area's top and the sidebar's leading edge as laid out now.
  double pageTop() const;
  double sidebarX() const;

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  bool onTick(const Glib::RefPtr<Gdk::FrameClock>& clock);
  // Shows or keeps out of sight the views around the page area, as the presentation says.
  void applyPresentation();

  Gtk::Widget& sidebarView_;
  Gtk::Widget& pageArea_;
  Gtk::Widget& loadingBar_;
  Gtk::Widget& topBar_;
  Gtk::Widget* findBar_ = nullptr;
  SidebarState sidebar_ = SidebarState::shown;
  PagePresentation presentation_ = PagePresentation::withControls;
  // How far the sidebar has slid out: 0 shown, 1 hidden; animated between the two.
  double hidden_ = 0;
  double from_ = 0;
  std::int64_t start_ = -1;
  guint tick_ = 0;
  std::function<void()> done_;
};

}  // namespace velmora::window
