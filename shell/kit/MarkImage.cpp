/*
 * Loads SVG marks from the resource bundle and draws them through a two-level cache: one image per
 * name, and in each image one recorded render node per size. Drawing fills the second cache on
 * demand, even on a const image.
 */
#include "shell/kit/MarkImage.hpp"

#include <librsvg/rsvg.h>

#include <map>
#include <string>

namespace velmora::kit {

// A missing resource or data that does not parse leaves handle_ null, and named() keeps that
// result too, so the lookup is not repeated.
MarkImage::MarkImage(std::string_view name) {
  const std::string path = "/org/velmora/Velmora/art/" + std::string(name) + ".svg";
  GBytes* bytes = g_resources_lookup_data(path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (bytes == nullptr) return;
  gsize size = 0;
  const auto* data = static_cast<const guint8*>(g_bytes_get_data(bytes, &size));
  handle_ = rsvg_handle_new_from_data(data, size, nullptr);
  g_bytes_unref(bytes);
}

const MarkImage& MarkImage::named(std::string_view name) {
  // The images live for the whole run, as the resource bundle does.
  static std::map<std::string, MarkImage, std::less<>>* images = new std::map<std::string, MarkImage, std::less<>>();
  auto found = images->find(name);
  // The temporary's handle pointer is copied into the map. This relies on the class having no
  // destructor that releases the handle.
  if (found == images->end()) found = images->emplace(std::string(name), MarkImage(name)).first;
  return found->second;
}

void MarkImage::draw(GtkSnapshot* snapshot, const kit::Rect& rect) const {
  if (handle_ == nullptr || rect.width <= 0 || rect.height <= 0) return;
  // Position is not part of the key: a 24 by 24 mark drawn at two places is rendered once.
  GskRenderNode*& drawing = drawings_[{rect.width, rect.height}];
  if (drawing == nullptr) {
    GtkSnapshot* recording = gtk_snapshot_new();
    graphene_rect_t bounds;
    graphene_rect_init(&bounds, 0, 0, static_cast<float>(rect.width), static_cast<float>(rect.height));
    cairo_t* cr = gtk_snapshot_append_cairo(recording, &bounds);
    const RsvgRectangle viewport{0, 0, rect.width, rect.height};
    rsvg_handle_render_document(handle_, cr, &viewport, nullptr);
    cairo_destroy(cr);
    drawing = gtk_snapshot_free_to_node(recording);
  }
  if (drawing == nullptr) return;
  gtk_snapshot_save(snapshot);
  graphene_point_t origin;
  graphene_point_init(&origin, static_cast<float>(rect.x), static_cast<float>(rect.y));
  gtk_snapshot_translate(snapshot, &origin);
  gtk_snapshot_append_node(snapshot, drawing);
  gtk_snapshot_restore(snapshot);
}

}  // namespace velmora::kit
