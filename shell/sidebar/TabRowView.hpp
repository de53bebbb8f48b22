#pragma once

#include <gtkmm/label.h>

#include <optional>
#include <string>

#include "shell/browser/TabTile.hpp"
#include "shell/kit/IconButton.hpp"
#include "shell/kit/TableRowText.hpp"
#include "shell/sidebar/RestFade.hpp"
#include "shell/sidebar/SidebarRowView.hpp"
#include "shell/sidebar/TabTileView.hpp"

namespace velmora::sidebar {

// What a tab row shows of its tab.
struct TabRowContent {
  std::string title;
  browser::TabTile tile;
  bool isResting = false;
  // "resting", "waking", "loading" or the memory figure; none shows none.
  std::optional<std::string> figure;
  bool operator==(const TabRowContent&) const = default;
};

// The row of one tab: tile, title, a figure when there is one, and a close button on the active or
// hovered row. Presented to accessibility as a button whose label is the title (and the figure).
class TabRowView : public SidebarRowView {
 public:
  explicit TabRowView(kit::Shape shape);
  ~TabRowView() override;

  std::function<void()> onClose = [] {};

  void show(const TabRowContent& content, bool isActive);

  bool isActive() const { return isActive_; }
  bool isResting() const { return isResting_; }
  bool hasFigure() const { return hasFigure_; }
  const Gtk::Label& title() const { return title_; }
  const kit::TableRowText& figure() const { return figure_; }
  kit::IconButton& closeButton() { return closeButton_; }
  const TabTileView& tile() const { return tile_; }
  // Whether the title and tile are fading to a new resting look.
  bool isFading() const { return fade_.isRunning(); }

  bool isRaised() const override { return isActive_; }
  bool refusesPress(double x, double y) override;
  void refreshLook() override;
  void follow(kit::Shape shape) override;

 protected:
  void layoutChildren(double width, double height) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  void setResting(bool resting);
  void updateTrailing();

  TabTileView tile_;
  Gtk::Label title_;
  kit::TableRowText figure_;
  kit::IconButton closeButton_;
  bool isActive_ = false;
  bool hasFigure_ = false;
  // What assistive technologies were last told.
  std::string spokenLabel_;
  std::optional<bool> spokenSelected_;
  bool isResting_ = false;
  RestFade fade_;
};

}  // namespace velmora::sidebar
