/*
 * Paints a rectangle in layers, shadows first, then the fill, then the outline, and lays the child
 * over them. Tokens become colours and shadow layers only while drawing, so a change of appearance
 * or of a field needs no more than a redraw, which the appearance watcher and applyShadows queue.
 */
#include "shell/kit/FillView.hpp"

#include <gtkmm/binlayout.h>
#include <gtkmm/snapshot.h>

#include "shell/kit/WidgetAppearance.hpp"

namespace velmora::kit {
namespace {

const KitClassInit::Data fillViewClass{GTK_ACCESSIBLE_ROLE_GROUP, "velmora-fill", false};

}  // namespace

FillView::FillView(ColorToken fillToken)
    : Glib::ObjectBase("VelmoraFillView"), KitClassInit(fillViewClass), fill(fillToken) {
  set_layout_manager(Gtk::BinLayout::create());
  // Shadows are painted outside the bounds; hidden overflow would clip them off.
  set_overflow(Gtk::Overflow::VISIBLE);
  watchAppearance(*this, [this] { queue_draw(); });
}

void FillView::applyShadows() { queue_draw(); }

void FillView::stylePanel(Shape shape, Tokens::Radius radius) {
  const PanelStyle style = panelStyle(shape, radius);
  cornerRadius = style.cornerRadius;
  outline = style.outline;
  shadowToken = style.shadow;
  applyShadows();
}

std::vector<ShadowPlacement> FillView::shadows() const {
  const Rect bounds{0, 0, static_cast<double>(get_width()), static_cast<double>(get_height())};
  const double radius = drawableRadius(cornerRadius, {bounds.width, bounds.height});
  return shadowPlacements(Tokens::layers(shadowToken, appearanceOf(*this)), bounds, radius);
}

void FillView::setChild(Gtk::Widget& child) {
  // Without this check, setting the present child again would unparent it in the loop below and
  // could destroy it.
  if (child.get_parent() == this) return;
  while (Gtk::Widget* old = get_first_child()) old->unparent();
  child.set_parent(*this);
}

void FillView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const Rect bounds{0, 0, static_cast<double>(get_width()), static_cast<double>(get_height())};
  const Appearance look = appearanceOf(*this);
  auto* s = snapshot->gobj();
  // The layers beneath the main shadow are drawn first, the deepest first.
  const auto placements = shadows();
  for (auto layer = placements.rbegin(); layer != placements.rend(); ++layer) {
    painting::shadow(s, *layer, maskedCorners);
  }
  painting::fill(s, bounds, cornerRadius, Tokens::resolve(fill, look), maskedCorners);
  if (outline) painting::stroke(s, bounds, cornerRadius, 1, Tokens::resolve(*outline, look), maskedCorners);
  // The base class snapshots the children, so it comes last to put them over the fill.
  Gtk::Widget::snapshot_vfunc(snapshot);
}

}  // namespace velmora::kit
