#pragma once

#include <gtkmm/label.h>

#include "shell/browser/TabTile.hpp"
#include "shell/kit/ControlGeometry.hpp"
#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/ShapeFollowing.hpp"

namespace velmora::sidebar {

// A tab's small square tile: a letter on the `line` tile or the product mark on the `spruce` tile;
// hollow (no fill, a 1-point `line` outline, a muted letter, the scene mark) for a resting tab. Its
// host sizes it. Hidden from accessibility: hosts describe the tab in their own label.
class TabTileView : private kit::KitClassInit, public Gtk::Widget, public kit::ShapeFollowing {
 public:
  // The mark's box inside the tile.
  static constexpr double kMarkWidth = 17.25;
  static constexpr double kMarkHeight = 12.94;

  explicit TabTileView(kit::Shape shape);
  ~TabTileView() override;

  void update(const browser::TabTile& tile, bool isHollow);
  void follow(kit::Shape shape) override;

  const browser::TabTile& tile() const { return tile_; }
  bool isHollow() const { return isHollow_; }
  const Gtk::Label& letter() const { return letter_; }
  // The mark's rectangle in the tile for its size and the device scale.
  static kit::Rect markFrame(double width, double height, double scale);

 protected:
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  Gtk::Label letter_;
  browser::TabTile tile_ = browser::TabTile::letter({});
  bool isHollow_ = false;
  bool shown_ = false;
  double radius_ = 6;
};

}  // namespace velmora::sidebar
