#include "shell/platform/FileManager.hpp"

#include <gio/gio.h>

#include <string>

namespace velmora::platform {

namespace {

std::string uriOf(const std::filesystem::path& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  char* uri = g_file_get_uri(file);
  std::string text = uri ? uri : "";
  g_free(uri);
  g_object_unref(file);
  return text;
}

struct Reveal {
  std::filesystem::path folder;
};

void shown(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Reveal> reveal(static_cast<Reveal*>(data));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (reply) {
    g_variant_unref(reply);
    return;
  }
  g_clear_error(&error);
  openFolder(reveal->folder);
}

}  // namespace

void showInFileManager(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path();
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    g_clear_error(&error);
    openFolder(folder);
    return;
  }
  const std::string uri = uriOf(file);
  GVariantBuilder uris;
  g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&uris, "s", uri.c_str());
  g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr,
                         G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, shown, new Reveal{folder});
  g_object_unref(bus);
}

void openFolder(const std::filesystem::path& folder) {
  const std::string uri = uriOf(folder);
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) g_clear_error(&error);
}

}  // namespace velmora::platform
