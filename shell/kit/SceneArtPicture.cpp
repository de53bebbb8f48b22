/*
 * Turns vector shapes into a texture through Cairo and hands that texture to GTK's snapshot. Each
 * append builds a key from its arguments, and only a key unlike the stored one leads to a redraw,
 * which replaces key and texture. The texture reference is owned here and dropped on redraw and in
 * the destructor.
 */
#include "shell/kit/SceneArtPicture.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace velmora::kit {

SceneArtPicture::SceneArtPicture() = default;

SceneArtPicture::~SceneArtPicture() {
  if (texture_ != nullptr) g_object_unref(texture_);
}

void SceneArtPicture::append(GtkSnapshot* snapshot, const SceneArt::Art& art, const Placement& placement,
                             const std::vector<Gdk::RGBA>& colors, double scale) {
  if (placement.frame.width <= 0 || placement.frame.height <= 0 || scale <= 0) return;
  // The art counts by its address, so shapes changed in place under an equal key would go on
  // showing the old pixels.
  Key key{placement, colors, scale, &art};
  if (!key_ || !(*key_ == key)) draw(art, key);
  if (texture_ != nullptr) gtk_snapshot_append_texture(snapshot, texture_, &bounds_);
}

void SceneArtPicture::draw(const SceneArt::Art& art, const Key& key) {
  // Stored before the early returns: a frame that yields no surface leaves no texture and is not
  // tried again until the key changes.
  key_ = key;
  if (texture_ != nullptr) g_object_unref(texture_);
  texture_ = nullptr;
  ++draws_;
  const Rect& frame = key.placement.frame;
  const double scale = key.scale;
  // The device pixels the frame touches.
  const double left = std::floor(frame.x * scale), top = std::floor(frame.y * scale);
  // With x 0.5, width 10 and scale 1.5 the edges fall at 0.75 and 15.75, so left is 0 and width
  // 16.
  const int width = static_cast<int>(std::ceil((frame.x + frame.width) * scale) - left);
  const int height = static_cast<int>(std::ceil((frame.y + frame.height) * scale) - top);
  if (width <= 0 || height <= 0) return;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return;
  }
  cairo_t* cairo = cairo_create(surface);
  cairo_translate(cairo, -left, -top);
  cairo_scale(cairo, scale, scale);
  cairo_rectangle(cairo, frame.x, frame.y, frame.width, frame.height);
  cairo_clip(cairo);
  const auto& place = key.placement;
  const std::size_t count = std::min(art.shapes.size(), key.colors.size());
  for (std::size_t index = 0; index < count; ++index) {
    const Gdk::RGBA& color = key.colors[index];
    SceneArt::appendPath(cairo, art.shapes[index].path, place.sx, place.sy, place.tx, place.ty);
    cairo_set_source_rgba(cairo, color.get_red(), color.get_green(), color.get_blue(), color.get_alpha());
    cairo_fill(cairo);
  }
  cairo_destroy(cairo);
  // Pending drawing must reach memory before the bytes are read; g_bytes_new copies them, so the
  // surface can go afterwards.
  cairo_surface_flush(surface);
  // Cairo's ARGB32 is premultiplied and native-endian, which is what GDK's default memory format is.
  GBytes* bytes = g_bytes_new(cairo_image_surface_get_data(surface),
                              static_cast<gsize>(cairo_image_surface_get_stride(surface)) * height);
  texture_ = gdk_memory_texture_new(width, height, GDK_MEMORY_DEFAULT, bytes,
                                    static_cast<gsize>(cairo_image_surface_get_stride(surface)));
  g_bytes_unref(bytes);
  cairo_surface_destroy(surface);
  graphene_rect_init(&bounds_, static_cast<float>(left / scale), static_cast<float>(top / scale),
                     static_cast<float>(width / scale), static_cast<float>(height / scale));
}

}  // namespace velmora::kit
