/*
 * Records the window's drawing as a render node, has the window's renderer turn it into a texture
 * and copies the pixels into a cairo surface. Each early return hands back the surface as it was
 * created, transparent.
 */
#include "shell/kit/WindowRendering.hpp"

#include <gdkmm/texture.h>
#include <gtkmm/snapshot.h>
#include <gtkmm/widgetpaintable.h>

#include <memory>

namespace velmora::kit {

Cairo::RefPtr<Cairo::ImageSurface> renderWindow(Gtk::Window& window) {
  const int width = window.get_width();
  const int height = window.get_height();
  auto surface = Cairo::ImageSurface::create(Cairo::Surface::Format::ARGB32, width, height);
  auto paintable = Gtk::WidgetPaintable::create(window);
  auto snapshot = Gtk::Snapshot::create();
  paintable->snapshot(snapshot, width, height);
  // The node is owned here and is null when nothing was recorded.
  const std::unique_ptr<GskRenderNode, decltype(&gsk_render_node_unref)> node(gtk_snapshot_to_node(snapshot->gobj()),
                                                                              &gsk_render_node_unref);
  GskRenderer* renderer = gtk_native_get_renderer(GTK_NATIVE(window.gobj()));
  if (node == nullptr || renderer == nullptr) return surface;
  graphene_rect_t viewport;
  graphene_rect_init(&viewport, 0, 0, static_cast<float>(width), static_cast<float>(height));
  const Glib::RefPtr<Gdk::Texture> texture = Glib::wrap(gsk_renderer_render_texture(renderer, node.get(), &viewport));
  if (!texture) return surface;
  // Cairo needs a flush before its memory is written directly and a dirty mark afterwards, or it
  // may go on using stale contents.
  surface->flush();
  texture->download(surface->get_data(), static_cast<gsize>(surface->get_stride()));
  surface->mark_dirty();
  return surface;
}

}  // namespace velmora::kit
