#pragma once

#include <giomm/menumodel.h>
#include <gtkmm/popovermenu.h>

#include <functional>
#include <memory>
#include <optional>

#include "shell/kit/FillView.hpp"
#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/KitControl.hpp"
#include "shell/sidebar/PressTracking.hpp"

namespace velmora::sidebar {

// The base of the sidebar's tab, New tab and folder rows: a 30-point row with a rounded background
// that shows hover, a raised look and a lifted look. A press becomes a press action, a drag start or a
// context menu; Space, Return and keypad Enter press a focused row. The row owns no model: its owner
// hands it callbacks and data. A drag is an in-process gesture: points go to the owner's callbacks in
// the coordinates of the row's window, never through the toolkit's cross-application drag.
class SidebarRowView : private kit::KitClassInit, public kit::KitControl {
 public:
  static constexpr double kHeight = 30;

  ~SidebarRowView() override;

  std::function<void()> onPress = [] {};
  // The row's context menu; none shows no menu.
  std::function<Glib::RefPtr<Gio::MenuModel>()> makeMenu = [] { return Glib::RefPtr<Gio::MenuModel>(); };
  // A drag of the row: its start (the press point), each later move, and the release, in window
  // coordinates. Without `onDragStart` the row never drags.
  std::function<void(Point start)> onDragStart;
  std::function<void(Point point)> onDragMove = [](Point) {};
  std::function<void(Point point)> onDragRelease = [](Point) {};

  bool isLifted() const { return isLifted_; }
  // The lifted copy carried while its row is dragged: raised, the panel look, deaf to hover.
  void lift();
  // Set from outside (the list clears hover when a drag starts and corrects it as rows move).
  void setHovered(bool hovered);

  void follow(kit::Shape shape) override;
  double cornerRadius() const override;
  // Opens the row's context menu at a point of the row; answers whether there was one.
  bool showMenu(double x, double y);
  // The context menu while it is open.
  const Gtk::PopoverMenu* openMenu() const;

  // What the look is made from: overridden by tab rows (active) and folder rows (renaming).
  virtual bool isRaised() const { return false; }
  // A press the row leaves alone: one on a control inside it (the close button, the name field), or
  // one that only ended a rename.
  virtual bool refusesPress(double, double) { return false; }
  // The row stands out of the layout while its copy is dragged: transparent and deaf to the pointer,
  // but still mapped, so that the press it started goes on reaching it.
  void setLeftOut(bool leftOut);
  bool isLeftOut() const { return isLeftOut_; }
  virtual bool allowsDrag() const { return true; }
  virtual Glib::RefPtr<Gio::MenuModel> rowMenu() { return makeMenu(); }
  virtual void hoverChanged() { refreshLook(); }
  virtual void refreshLook() { updateBackground(); }

 protected:
  SidebarRowView(const char* typeName, const kit::KitClassInit::Data& data, kit::Shape shape);

  void updateBackground();
  kit::FillView& background() { return background_; }
  kit::Rect bounds() const;

  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  void onActivate() override { onPress(); }
  // Places the children other than the background; the background always fills the row.
  virtual void layoutChildren(double width, double height);

 private:
  void pressBegan(double x, double y);
  void pressMoved(double x, double y);
  void pressEnded(double x, double y);
  std::optional<Point> inWindow(double x, double y) const;

  kit::FillView background_{kit::ColorToken::ground};
  std::unique_ptr<Gtk::PopoverMenu> menu_;
  std::optional<PressTracking> press_;
  std::optional<Point> pressStart_;
  bool isLifted_ = false;
  bool isLeftOut_ = false;
};

}  // namespace velmora::sidebar
