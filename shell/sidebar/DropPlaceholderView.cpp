/*
 * Draws a dashed outline along the widget's edge with cairo, from the pieces outlinePath returns
 * for the current shape. Shape and appearance are read at drawing time, so a change of either only
 * queues a redraw and leaves the layout alone.
 */
#include "shell/sidebar/DropPlaceholderView.hpp"

#include <gtkmm/snapshot.h>

#include "shell/kit/Tokens.hpp"
#include "shell/kit/WidgetAppearance.hpp"
#include "shell/sidebar/OutlinePath.hpp"

namespace velmora::sidebar {
namespace {

const kit::KitClassInit::Data placeholderClass{GTK_ACCESSIBLE_ROLE_PRESENTATION, "velmora-drop-placeholder", false};

}  // namespace

DropPlaceholderView::DropPlaceholderView(kit::Shape shape)
    : Glib::ObjectBase("VelmoraDropPlaceholderView"), kit::KitClassInit(placeholderClass), shape_(shape) {
  // Pointer picking passes through to whatever lies beneath, so the placeholder does not get in
  // the way of the drag it illustrates.
  set_can_target(false);
  set_can_focus(false);
  kit::watchAppearance(*this, [this] { queue_draw(); });
}

void DropPlaceholderView::follow(kit::Shape shape) {
  shape_ = shape;
  queue_draw();
}

void DropPlaceholderView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const double width = get_width();
  const double height = get_height();
  graphene_rect_t bounds;
  graphene_rect_init(&bounds, 0, 0, static_cast<float>(width), static_cast<float>(height));
  cairo_t* cr = gtk_snapshot_append_cairo(snapshot->gobj(), &bounds);
  const Gdk::RGBA color = kit::Tokens::resolve(kit::ColorToken::border, kit::appearanceOf(*this));
  cairo_set_source_rgba(cr, color.get_red(), color.get_green(), color.get_blue(), color.get_alpha());
  cairo_set_line_width(cr, 1);
  const double dashes[] = {kPlaceholderDash, kPlaceholderGap};
  cairo_set_dash(cr, dashes, 2, 0);
  // Each piece is stroked on its own so that its dashes start afresh.
  for (const OutlinePiece& piece :
       outlinePath({0.5, 0.5, width - 1, height - 1}, shape_ == kit::Shape::rounded ? 6 : 0)) {
    // With no current point left over, cairo_arc starts at the arc's own beginning instead of
    // first drawing a line to it.
    cairo_new_path(cr);
    if (piece.kind == OutlinePiece::Kind::line) {
      cairo_move_to(cr, piece.from.x, piece.from.y);
      cairo_line_to(cr, piece.to.x, piece.to.y);
    } else {
      cairo_arc(cr, piece.centre.x, piece.centre.y, piece.radius, piece.startAngle, piece.endAngle);
    }
    cairo_stroke(cr);
  }
  // The context returned by gtk_snapshot_append_cairo belongs to the caller and has to be released
  // here.
  cairo_destroy(cr);
}

}  // namespace velmora::sidebar
