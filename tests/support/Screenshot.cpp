/*
 * Turns what a widget draws into a texture, either whole for a PNG file or as a single pixel for a
 * colour check. Both public functions get a render node from drawnWidget(), which runs the main
 * loop until there is one, and render it with the renderer of the widget's native.
 */
#include "tests/support/Screenshot.hpp"

#include <gtkmm/snapshot.h>
#include <gtkmm/widgetpaintable.h>

#include "tests/support/MainLoop.hpp"

namespace velmora::testsupport {

namespace {

// What the widget drew last, once it has drawn a frame.
GskRenderNode* drawnWidget(Gtk::Widget& widget) {
  // The node returned belongs to the caller, who must unref it. It stays null while the widget has
  // drawn nothing, so the wait goes on up to spinUntil's default limit.
  auto paintable = Gtk::WidgetPaintable::create(widget);
  GskRenderNode* node = nullptr;
  const bool drawn = spinUntil([&] {
    auto snapshot = Gtk::Snapshot::create();
    paintable->snapshot(snapshot, widget.get_width(), widget.get_height());
    // The call consumes a reference to the snapshot; the extra one taken here keeps the RefPtr's
    // own valid.
    node = gtk_snapshot_free_to_node(GTK_SNAPSHOT(g_object_ref(snapshot->gobj())));
    return node != nullptr;
  });
  return drawn ? node : nullptr;
}

}  // namespace

bool saveScreenshot(Gtk::Window& window, const std::filesystem::path& file) {
  GskRenderNode* node = drawnWidget(window);
  if (node == nullptr) return false;
  GskRenderer* renderer = gtk_native_get_renderer(GTK_NATIVE(window.gobj()));
  GdkTexture* texture = gsk_renderer_render_texture(renderer, node, nullptr);
  gsk_render_node_unref(node);
  const bool saved = texture != nullptr && gdk_texture_save_to_png(texture, file.c_str());
  if (texture != nullptr) g_object_unref(texture);
  return saved;
}

std::optional<std::array<std::uint8_t, 4>> drawnPixel(Gtk::Widget& widget, int x, int y) {
  const int width = widget.get_width();
  const int height = widget.get_height();
  // With a width of 100, x may be 0 to 99. Checking first avoids waiting for a frame that could
  // not contain the point.
  if (x < 0 || y < 0 || x >= width || y >= height || widget.get_native() == nullptr) return std::nullopt;
  GskRenderNode* node = drawnWidget(widget);
  if (node == nullptr) return std::nullopt;
  GskRenderer* renderer = gtk_native_get_renderer(widget.get_native()->gobj());
  // Only the one point, in the widget's own coordinates.
  const graphene_rect_t point = GRAPHENE_RECT_INIT(static_cast<float>(x), static_cast<float>(y), 1, 1);
  GdkTexture* texture = gsk_renderer_render_texture(renderer, node, &point);
  gsk_render_node_unref(node);
  if (texture == nullptr) return std::nullopt;
  // Downloaded as B, G, R, A bytes (premultiplied; the points read here are opaque).
  std::array<guchar, 4> bytes{};
  // The texture is one pixel, so a row is 4 bytes and fills the array exactly.
  gdk_texture_download(texture, bytes.data(), 4);
  g_object_unref(texture);
  // Swaps blue and red: bytes {10, 20, 30, 255} come back as {30, 20, 10, 255}.
  return std::array<std::uint8_t, 4>{bytes[2], bytes[1], bytes[0], bytes[3]};
}

}  // namespace velmora::testsupport
