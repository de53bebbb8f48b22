#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "shell/kit/SceneArtPicture.hpp"

namespace velmora::kit {
namespace {

using SceneArt::PathStep;
using Op = PathStep::Op;

// Two overlapping shapes in a 40 × 20 view box: a triangle and a band across the bottom.
SceneArt::Art smallArt() {
  SceneArt::Art art;
  art.viewBox = {0, 0, 40, 20};
  art.shapes.push_back({{{Op::move, 0, 20}, {Op::line, 20, 0}, {Op::line, 40, 20}, {Op::close}}, 0x204060, 0x80a0c0});
  art.shapes.push_back({{{Op::move, 0, 14}, {Op::line, 40, 12}, {Op::line, 40, 20}, {Op::line, 0, 20}, {Op::close}},
                        0x103020,
                        0x406050});
  return art;
}

std::vector<Gdk::RGBA> colorsOf(const SceneArt::Art& art, Appearance look) {
  std::vector<Gdk::RGBA> colors;
  for (const auto& shape : art.shapes) colors.push_back(shape.fill(look));
  return colors;
}

// Appends the picture to a fresh snapshot and answers the one texture node it made.
GskRenderNode* appended(SceneArtPicture& picture, const SceneArt::Art& art, const SceneArtPicture::Placement& place,
                        const std::vector<Gdk::RGBA>& colors, double scale) {
  // Render node types register on first use of one; no display is needed.
  g_type_ensure(GSK_TYPE_TEXTURE_NODE);
  GtkSnapshot* snapshot = gtk_snapshot_new();
  picture.append(snapshot, art, place, colors, scale);
  return gtk_snapshot_free_to_node(snapshot);
}

TEST(SceneArtPictureTest, PixelsAreThoseOfThePathsDrawnInPlace) {
  const SceneArt::Art art = smallArt();
  // A frame off the pixel grid, clipping the art on every side.
  const SceneArtPicture::Placement place{{3.25, 2.5, 30, 13}, 0.8, 0.75, 1.5, 1};
  for (const double scale : {1.0, 2.0}) {
    SceneArtPicture picture;
    GskRenderNode* node = appended(picture, art, place, colorsOf(art, Appearance::light), scale);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(gsk_render_node_get_node_type(node), GSK_TEXTURE_NODE);
    graphene_rect_t bounds;
    gsk_render_node_get_bounds(node, &bounds);
    GdkTexture* texture = gsk_texture_node_get_texture(node);
    const int width = gdk_texture_get_width(texture), height = gdk_texture_get_height(texture);
    // One texture pixel to a device pixel, on the device grid.
    EXPECT_FLOAT_EQ(bounds.size.width * scale, width);
    EXPECT_FLOAT_EQ(bounds.size.height * scale, height);
    EXPECT_FLOAT_EQ(std::round(bounds.origin.x * scale), bounds.origin.x * scale);
    EXPECT_FLOAT_EQ(std::round(bounds.origin.y * scale), bounds.origin.y * scale);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    gdk_texture_download(texture, reinterpret_cast<guchar*>(pixels.data()), width * 4);

    // The same paths drawn straight onto a 40 × 20 view at the same scale.
    const int viewWidth = static_cast<int>(40 * scale), viewHeight = static_cast<int>(20 * scale);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, viewWidth, viewHeight);
    cairo_t* cairo = cairo_create(surface);
    cairo_scale(cairo, scale, scale);
    cairo_rectangle(cairo, place.frame.x, place.frame.y, place.frame.width, place.frame.height);
    cairo_clip(cairo);
    for (const auto& shape : art.shapes) {
      const Gdk::RGBA color = shape.fill(Appearance::light);
      SceneArt::appendPath(cairo, shape.path, place.sx, place.sy, place.tx, place.ty);
      cairo_set_source_rgba(cairo, color.get_red(), color.get_green(), color.get_blue(), color.get_alpha());
      cairo_fill(cairo);
    }
    cairo_destroy(cairo);
    cairo_surface_flush(surface);
    const auto* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int left = static_cast<int>(bounds.origin.x * scale), top = static_cast<int>(bounds.origin.y * scale);
    int differing = 0, outsideInk = 0;
    for (int y = 0; y < viewHeight; ++y) {
      for (int x = 0; x < viewWidth; ++x) {
        const auto expected = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
        const bool inside = x >= left && x < left + width && y >= top && y < top + height;
        if (!inside) {
          outsideInk += expected != 0;
          continue;
        }
        differing += pixels[static_cast<std::size_t>(y - top) * width + (x - left)] != expected;
      }
    }
    cairo_surface_destroy(surface);
    EXPECT_EQ(differing, 0) << "scale " << scale;
    EXPECT_EQ(outsideInk, 0) << "scale " << scale;
    gsk_render_node_unref(node);
  }
}

TEST(SceneArtPictureTest, DrawsOnlyWhenWhatItShowsChanges) {
  const SceneArt::Art art = smallArt();
  SceneArtPicture picture;
  const SceneArtPicture::Placement place{{0, 0, 40, 20}, 1, 1, 0, 0};
  const auto light = colorsOf(art, Appearance::light);
  const auto draw = [&](const SceneArtPicture::Placement& p, const std::vector<Gdk::RGBA>& colors, double scale) {
    GskRenderNode* node = appended(picture, art, p, colors, scale);
    GdkTexture* texture = node != nullptr ? gsk_texture_node_get_texture(node) : nullptr;
    if (node != nullptr) gsk_render_node_unref(node);
    return texture;
  };
  GdkTexture* first = draw(place, light, 1);
  // Frame after frame the same texture: nothing is filled again, the renderer keeps its upload.
  EXPECT_EQ(draw(place, light, 1), first);
  EXPECT_EQ(draw(place, light, 1), first);
  EXPECT_EQ(picture.draws(), 1);
  draw(place, colorsOf(art, Appearance::dark), 1);
  EXPECT_EQ(picture.draws(), 2);
  draw(place, colorsOf(art, Appearance::dark), 2);
  EXPECT_EQ(picture.draws(), 3);
  draw({{0, 0, 30, 20}, 1, 1, 0, 0}, colorsOf(art, Appearance::dark), 2);
  EXPECT_EQ(picture.draws(), 4);
  // An empty frame draws nothing and appends nothing.
  EXPECT_EQ(draw({{0, 0, 0, 20}, 1, 1, 0, 0}, light, 1), nullptr);
  EXPECT_EQ(picture.draws(), 4);
}

}  // namespace
}  // namespace velmora::kit
