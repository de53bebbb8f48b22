/*
 * Paints a tab's tile as either a letter or a mark, filled or hollow. update() stores the state
 * and keeps the letter label in step with it, while snapshot_vfunc() reads that state and resolves
 * colours anew on each draw. A change of appearance or shape therefore needs no more than a
 * redraw. The label is a real child widget, placed during allocation and painted by the tile
 * itself.
 */
#include "shell/sidebar/TabTileView.hpp"

#include <gtkmm/snapshot.h>

#include <cmath>

#include "shell/kit/AccessibleHiding.hpp"
#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/MarkImage.hpp"
#include "shell/kit/Painting.hpp"
#include "shell/kit/WidgetAppearance.hpp"

namespace velmora::sidebar {
namespace {

const kit::KitClassInit::Data tileClass{GTK_ACCESSIBLE_ROLE_PRESENTATION, "velmora-tab-tile", false};
const kit::TypeStyle letterStyle{kit::TypeStyle::Family::system, 11, 14, 600, 0.04};

}  // namespace

TabTileView::TabTileView(kit::Shape shape) : Glib::ObjectBase("VelmoraTabTileView"), kit::KitClassInit(tileClass) {
  letter_.set_parent(*this);
  // The host's own label names the tab; the tile and its letter are only a picture of it.
  kit::hideFromAccessibility(letter_);
  // The style's tracking is not applied to the letter.
  kit::TypeStyle style = letterStyle;
  style.tracking = 0;
  kit::styleLabel(letter_, style, 600, kit::ColorToken::ink);
  letter_.set_justify(Gtk::Justification::CENTER);
  letter_.set_xalign(0.5);
  letter_.set_single_line_mode(true);
  // Pointer events pass through the tile to the widget beneath, so a press on it counts as a press
  // on the host.
  set_can_target(false);
  kit::watchAppearance(*this, [this] { queue_draw(); });
  follow(shape);
}

TabTileView::~TabTileView() { letter_.unparent(); }

void TabTileView::update(const browser::TabTile& tile, bool isHollow) {
  // Compared before the members are overwritten below. shown_ forces a redraw on the first call,
  // even when the content equals the defaults.
  const bool changed = !shown_ || tile != tile_ || isHollow != isHollow_;
  shown_ = true;
  if (const auto* letter = std::get_if<browser::TabTile::Letter>(&tile.value)) {
    letter_.set_visible(true);
    if (letter_.get_text().raw() != letter->text) {
      letter_.set_text(letter->text);
      // The label's natural height feeds its placement, so new text calls for a new allocation.
      queue_allocate();
    }
  } else {
    letter_.set_visible(false);
  }
  // The constructor styled the letter for the filled look, matching isHollow_'s initial false, so
  // styling is repeated only on a change.
  if (isHollow != isHollow_) {
    kit::styleLabel(
        letter_,
        [] {
          kit::TypeStyle style = letterStyle;
          style.tracking = 0;
          return style;
        }(),
        600, isHollow ? kit::ColorToken::inkMuted : kit::ColorToken::ink);
  }
  tile_ = tile;
  isHollow_ = isHollow;
  if (changed) queue_draw();
}

void TabTileView::follow(kit::Shape shape) {
  radius_ = shape == kit::Shape::rounded ? 6 : 0;
  queue_draw();
}

// Centres the fixed-size mark and snaps its origin to device pixels; its size is not rounded. In a
// 20 by 20 tile the offsets before snapping are 1.375 and 3.53.
kit::Rect TabTileView::markFrame(double width, double height, double scale) {
  return {kit::roundToPixels((width - kMarkWidth) / 2, scale), kit::roundToPixels((height - kMarkHeight) / 2, scale),
          kMarkWidth, kMarkHeight};
}

void TabTileView::size_allocate_vfunc(int width, int height, int) {
  const double scale = kit::deviceScaleOf(*this);
  // Rounded up so that a fractional text height isn't cut off. The label spans the full width, and
  // its xalign of 0.5 centres the letter.
  const double h = std::ceil(kit::naturalSize(letter_).height);
  kit::place(letter_, {0, kit::roundToPixels((height - h) / 2, scale), static_cast<double>(width), h});
}

void TabTileView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const kit::Rect bounds{0, 0, static_cast<double>(get_width()), static_cast<double>(get_height())};
  const kit::Appearance look = kit::appearanceOf(*this);
  auto* s = snapshot->gobj();
  if (!isHollow_) {
    const kit::ColorToken fill = tile_.isMark() ? kit::ColorToken::spruce : kit::ColorToken::line;
    kit::painting::fill(s, bounds, radius_, kit::Tokens::resolve(fill, look));
  } else {
    kit::painting::stroke(s, bounds, radius_, 1, kit::Tokens::resolve(kit::ColorToken::line, look));
  }
  if (tile_.isMark()) {
    kit::MarkImage::named(isHollow_ ? "SceneVelmora" : "VelmoraMark")
        .draw(s, markFrame(bounds.width, bounds.height, kit::deviceScaleOf(*this)));
  } else {
    // This override doesn't call the base snapshot, so the letter appears only because it is drawn
    // here, on top of the fill or outline.
    snapshot_child(letter_, snapshot);
  }
}

}  // namespace velmora::sidebar
