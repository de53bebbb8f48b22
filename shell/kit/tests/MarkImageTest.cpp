/*
 * Compares two ways of drawing one vector image and wants identical bytes: through MarkImage, and
 * through librsvg straight into a cairo node. Both go through one helper that records on a
 * snapshot and replays the node on an image surface, so what can differ is the drawing itself.
 */
#include <gtest/gtest.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "shell/kit/MarkImage.hpp"

namespace velmora::kit {
namespace {

// Renders what `paint` appends, on a 64 × 48 view at scale 2.
cairo_surface_t* rendered(const std::function<void(GtkSnapshot*, cairo_t*)>& paint) {
  // Registers the cairo node type up front, as this helper starts no other part of GTK.
  g_type_ensure(GSK_TYPE_CAIRO_NODE);
  // 64 × 2 by 48 × 2 pixels. With the scale below, an x of 3.25 falls on 6.5, between two pixels.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 128, 96);
  cairo_t* cairo = cairo_create(surface);
  cairo_scale(cairo, 2, 2);
  GtkSnapshot* snapshot = gtk_snapshot_new();
  paint(snapshot, cairo);
  // A snapshot nothing was appended to gives no node, and the surface stays transparent.
  if (GskRenderNode* node = gtk_snapshot_free_to_node(snapshot)) {
    gsk_render_node_draw(node, cairo);
    gsk_render_node_unref(node);
  }
  cairo_destroy(cairo);
  // The pixels are read directly afterwards, which cairo allows only after a flush.
  cairo_surface_flush(surface);
  return surface;
}

TEST(MarkImageTest, AKeptDrawingLandsOnTheSamePixelsAsAFreshOne) {
  const MarkImage& bird = MarkImage::named("SceneVelmora");
  ASSERT_TRUE(bird.exists());
  // Off the pixel grid, and drawn twice at the same size so the second comes from the kept drawing.
  for (const Rect rect : {Rect{3.25, 2.5, 24, 18}, Rect{30.75, 20, 24, 18}}) {
    cairo_surface_t* kept = rendered([&](GtkSnapshot* snapshot, cairo_t*) { bird.draw(snapshot, rect); });
    // The image drawn in place, into a drawing of the rectangle's own.
    cairo_surface_t* fresh = rendered([&](GtkSnapshot* snapshot, cairo_t*) {
      graphene_rect_t bounds;
      graphene_rect_init(&bounds, static_cast<float>(rect.x), static_cast<float>(rect.y),
                         static_cast<float>(rect.width), static_cast<float>(rect.height));
      cairo_t* cairo = gtk_snapshot_append_cairo(snapshot, &bounds);
      GBytes* bytes =
          g_resources_lookup_data("/org/velmora/Velmora/art/SceneVelmora.svg", G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
      ASSERT_NE(bytes, nullptr);
      gsize size = 0;
      const auto* data = static_cast<const guint8*>(g_bytes_get_data(bytes, &size));
      RsvgHandle* handle = rsvg_handle_new_from_data(data, size, nullptr);
      const RsvgRectangle viewport{rect.x, rect.y, rect.width, rect.height};
      rsvg_handle_render_document(handle, cairo, &viewport, nullptr);
      cairo_destroy(cairo);
      g_object_unref(handle);
      g_bytes_unref(bytes);
    });
    // Stride times 96 rows covers the whole surface; both surfaces have the same size and format,
    // so one length serves for both.
    const auto length = static_cast<std::size_t>(cairo_image_surface_get_stride(kept)) * 96;
    int differing = 0, largest = 0;
    for (std::size_t i = 0; i < length; ++i) {
      const int delta = std::abs(cairo_image_surface_get_data(kept)[i] - cairo_image_surface_get_data(fresh)[i]);
      // Counts bytes, not pixels: one ARGB32 pixel can add up to four. The largest difference only
      // goes into the failure message.
      differing += delta != 0;
      largest = std::max(largest, delta);
    }
    EXPECT_EQ(differing, 0) << rect.x << "," << rect.y << " largest " << largest;
    cairo_surface_destroy(kept);
    cairo_surface_destroy(fresh);
  }
}

}  // namespace
}  // namespace velmora::kit
