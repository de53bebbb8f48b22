#include "tests/support/Screenshot.hpp"

#include <gtkmm/snapshot.h>
#include <gtkmm/widgetpaintable.h>

namespace velmora::testsupport {

bool saveScreenshot(Gtk::Window& window, const std::filesystem::path& file) {
  auto paintable = Gtk::WidgetPaintable::create(window);
  auto snapshot = Gtk::Snapshot::create();
  paintable->snapshot(snapshot, window.get_width(), window.get_height());
  GskRenderNode* node = gtk_snapshot_free_to_node(GTK_SNAPSHOT(g_object_ref(snapshot->gobj())));
  if (node == nullptr) return false;
  GskRenderer* renderer = gtk_native_get_renderer(GTK_NATIVE(window.gobj()));
  GdkTexture* texture = gsk_renderer_render_texture(renderer, node, nullptr);
  gsk_render_node_unref(node);
  const bool saved = gdk_texture_save_to_png(texture, file.c_str());
  g_object_unref(texture);
  return saved;
}

}  // namespace velmora::testsupport
