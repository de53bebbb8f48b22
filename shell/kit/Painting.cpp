/*
 * Turns the kit's rectangles, radii and colors into GTK render nodes, so that widgets can draw
 * their shapes while they are being snapshotted. Fills, strokes and shadows all take their outline
 * from roundedRect, so the ones drawn with the same rectangle, radius and corners line up exactly.
 * Nothing is kept between calls: each function appends to the snapshot it is given, and what is
 * appended later lies on top.
 */
#include "shell/kit/Painting.hpp"

#include "shell/kit/Tokens.hpp"

namespace velmora::kit::painting {
namespace {

graphene_rect_t toGraphene(Rect rect) {
  graphene_rect_t out;
  graphene_rect_init(&out, static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
                     static_cast<float>(rect.height));
  return out;
}

}  // namespace

GskRoundedRect roundedRect(Rect rect, double radius, Corners corners) {
  // The radius is fitted to the rectangle before any corner uses it, so the outline handed to GSK
  // doesn't have corners that overlap.
  const auto r = static_cast<float>(drawableRadius(radius, Size{rect.width, rect.height}));
  const graphene_rect_t bounds = toGraphene(rect);
  // A corner that isn't rounded gets a 0 × 0 size, which GSK draws as a square corner.
  const auto corner = [r](bool rounded) {
    graphene_size_t size;
    graphene_size_init(&size, rounded ? r : 0, rounded ? r : 0);
    return size;
  };
  GskRoundedRect out;
  const graphene_size_t topLeft = corner(corners.topLeft);
  const graphene_size_t topRight = corner(corners.topRight);
  const graphene_size_t bottomRight = corner(corners.bottomRight);
  const graphene_size_t bottomLeft = corner(corners.bottomLeft);
  // GSK takes the corners clockwise from the top left, so the bottom right comes before the bottom
  // left.
  gsk_rounded_rect_init(&out, &bounds, &topLeft, &topRight, &bottomRight, &bottomLeft);
  return out;
}

void fill(GtkSnapshot* snapshot, Rect rect, double radius, const Gdk::RGBA& color, Corners corners) {
  const GskRoundedRect shape = roundedRect(rect, radius, corners);
  const graphene_rect_t bounds = toGraphene(rect);
  // The color node is a plain rectangle; the clip gives it its round corners. Each push needs its
  // pop, or whatever the widget draws next would be clipped too.
  gtk_snapshot_push_rounded_clip(snapshot, &shape);
  gtk_snapshot_append_color(snapshot, color.gobj(), &bounds);
  gtk_snapshot_pop(snapshot);
}

void stroke(GtkSnapshot* snapshot, Rect rect, double radius, double width, const Gdk::RGBA& color, Corners corners) {
  const GskRoundedRect shape = roundedRect(rect, radius, corners);
  const auto w = static_cast<float>(width);
  // GTK reads four widths and four colors, one for each side, even when they are all alike.
  const std::array<float, 4> widths{w, w, w, w};
  const std::array<GdkRGBA, 4> colors{*color.gobj(), *color.gobj(), *color.gobj(), *color.gobj()};
  gtk_snapshot_append_border(snapshot, &shape, widths.data(), colors.data());
}

void shadow(GtkSnapshot* snapshot, const ShadowPlacement& placement, Corners corners) {
  const GskRoundedRect shape = roundedRect(placement.shape, placement.radius, corners);
  const Gdk::RGBA color = Tokens::rgba(placement.rgba);
  // The 0 is the spread: the shadow starts at the shape's own size, and only the offset and the
  // blur carry it outside.
  gtk_snapshot_append_outset_shadow(snapshot, &shape, color.gobj(), static_cast<float>(placement.dx),
                                    static_cast<float>(placement.dy), 0, static_cast<float>(placement.blur));
}

void controlBackground(GtkSnapshot* snapshot, Rect bounds, double radius, const ControlColors& colors,
                       Appearance appearance) {
  // The background goes first, so the border drawn inside the same outline stays visible over it.
  // A look may lack either one, and that step is then left out.
  if (colors.background) fill(snapshot, bounds, radius, Tokens::resolve(*colors.background, appearance));
  if (colors.border) {
    stroke(snapshot, bounds, radius, colors.borderWidth(), Tokens::resolve(*colors.border, appearance));
  }
}

void upDownChevron(GtkSnapshot* snapshot, Rect box, const Gdk::RGBA& color) {
  graphene_rect_t bounds;
  graphene_rect_init(&bounds, static_cast<float>(box.x), static_cast<float>(box.y), static_cast<float>(box.width),
                     static_cast<float>(box.height));
  cairo_t* cr = gtk_snapshot_append_cairo(snapshot, &bounds);
  // The path below is written in the box's own 16 × 16 coordinates. For a box at (100, 20), the
  // upper tip (8, 3.5) lands at (108, 23.5).
  cairo_translate(cr, box.x, box.y);
  gdk_cairo_set_source_rgba(cr, color.gobj());
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The two strokes mirror each other about the middle, y = 8: 6.5 answers 9.5, and 3.5 answers
  // 12.5.
  cairo_move_to(cr, 5, 6.5);
  cairo_line_to(cr, 8, 3.5);
  cairo_line_to(cr, 11, 6.5);
  cairo_move_to(cr, 5, 9.5);
  cairo_line_to(cr, 8, 12.5);
  cairo_line_to(cr, 11, 9.5);
  cairo_stroke(cr);
  // The context belongs to the caller, and releasing it ends the drawing into the node.
  cairo_destroy(cr);
}

}  // namespace velmora::kit::painting
