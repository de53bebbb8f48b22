/*
 * Renders a window off screen through GTK's own drawing path, from snapshot to render node to
 * texture to PNG.
 */
#include "tests/support/WindowPicture.hpp"

#include <gtkmm/snapshot.h>
#include <gtkmm/widgetpaintable.h>

namespace velmora::testsupport {

bool saveWindowPicture(Gtk::Window& window, const std::filesystem::path& path) {
  auto paintable = Gtk::WidgetPaintable::create(window);
  auto snapshot = Gtk::Snapshot::create();
  paintable->snapshot(snapshot, window.get_width(), window.get_height());
  // The call consumes a reference, so an extra one is taken for it and the wrapper keeps its own.
  GskRenderNode* node = gtk_snapshot_free_to_node(GTK_SNAPSHOT(g_object_ref(snapshot->gobj())));
  // Null when nothing was drawn.
  if (node == nullptr) return false;
  GdkTexture* texture = gsk_renderer_render_texture(gtk_native_get_renderer(GTK_NATIVE(window.gobj())), node, nullptr);
  gsk_render_node_unref(node);
  const bool saved = gdk_texture_save_to_png(texture, path.c_str());
  g_object_unref(texture);
  return saved;
}

}  // namespace velmora::testsupport
