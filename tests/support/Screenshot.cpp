#include "tests/support/Screenshot.hpp"

#include <gtkmm/snapshot.h>
#include <gtkmm/widgetpaintable.h>

#include "tests/support/MainLoop.hpp"

namespace velmora::testsupport {

namespace {

// What the window drew last, once it has drawn a frame.
GskRenderNode* drawnWindow(Gtk::Window& window) {
  auto paintable = Gtk::WidgetPaintable::create(window);
  GskRenderNode* node = nullptr;
  spinUntil(
      [&] {
        auto snapshot = Gtk::Snapshot::create();
        paintable->snapshot(snapshot, window.get_width(), window.get_height());
        node = gtk_snapshot_free_to_node(GTK_SNAPSHOT(g_object_ref(snapshot->gobj())));
        return node != nullptr;
      },
      std::chrono::seconds(2));
  return node;
}

}  // namespace

bool saveScreenshot(Gtk::Window& window, const std::filesystem::path& file) {
  GskRenderNode* node = drawnWindow(window);
  if (node == nullptr) return false;
  GskRenderer* renderer = gtk_native_get_renderer(GTK_NATIVE(window.gobj()));
  GdkTexture* texture = gsk_renderer_render_texture(renderer, node, nullptr);
  gsk_render_node_unref(node);
  const bool saved = texture != nullptr && gdk_texture_save_to_png(texture, file.c_str());
  if (texture != nullptr) g_object_unref(texture);
  return saved;
}

}  // namespace velmora::testsupport
