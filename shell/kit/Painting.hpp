#pragma once

#include <gdkmm/rgba.h>
#include <gtk/gtk.h>

#include <array>
#include <optional>

#include "shell/kit/ControlGeometry.hpp"
#include "shell/kit/ControlLooks.hpp"

// Drawing steps shared by the kit's widgets, on GTK's snapshot. Radii are clamped to what a rectangle
// can hold, as the platform's layers do.
namespace velmora::kit::painting {

// Which corners of a rounded rectangle are rounded.
struct Corners {
  bool topLeft = true;
  bool topRight = true;
  bool bottomRight = true;
  bool bottomLeft = true;
  bool operator==(const Corners&) const = default;
};

GskRoundedRect roundedRect(Rect rect, double radius, Corners corners = {});
void fill(GtkSnapshot* snapshot, Rect rect, double radius, const Gdk::RGBA& color, Corners corners = {});
// A border of the given width drawn inside the rectangle's outline.
void stroke(GtkSnapshot* snapshot, Rect rect, double radius, double width, const Gdk::RGBA& color,
            Corners corners = {});
void shadow(GtkSnapshot* snapshot, const ShadowPlacement& placement, Corners corners = {});
// The background and border of a control's look, in its appearance.
void controlBackground(GtkSnapshot* snapshot, Rect bounds, double radius, const ControlColors& colors,
                       Appearance appearance);

// The up-and-down chevron of pop-up choices, two strokes drawn in a 16 × 16 box (the icon theme has
// no such symbol).
void upDownChevron(GtkSnapshot* snapshot, Rect box, const Gdk::RGBA& color);

}  // namespace velmora::kit::painting
