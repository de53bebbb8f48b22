/*
 * Shows a file in the desktop's file manager over D-Bus, and opens its folder instead when there
 * is no session bus or the call fails. Both requests are asynchronous, so the answer arrives
 * through a callback once the main loop runs. The caller's answer function travels as heap data:
 * the callback takes it over and frees it, and the fallback moves it on to openFolder, so one
 * request gives one answer.
 */
#include "shell/platform/FileManager.hpp"

#include <gio/gio.h>

#include <memory>
#include <string>

#include "shell/base/GlibPtr.hpp"
#include "shell/base/Log.hpp"
#include "shell/base/LoggedError.hpp"

namespace velmora::platform {

namespace {

std::string uriOf(const std::filesystem::path& path) {
  base::GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
  base::GCharPtr uri(g_file_get_uri(file.get()));
  return uri ? uri.get() : "";
}

// Keeps the folder along with the answer because the fallback needs it after showInFileManager has
// returned.
struct Reveal {
  std::filesystem::path folder;
  FolderShownAnswer done;
};

// Callers may pass an empty function when they do not need the answer.
void answer(const FolderShownAnswer& done, FolderShown shown) {
  if (done) done(shown);
}

void opened(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<FolderShownAnswer> done(static_cast<FolderShownAnswer*>(data));
  GError* failure = nullptr;
  if (g_app_info_launch_default_for_uri_finish(result, &failure)) {
    answer(*done, FolderShown::shown);
    return;
  }
  base::GErrorPtr error(failure);
  log::downloads.error("Could not open the folder ({})", log::loggedError(error.get()));
  answer(*done, FolderShown::notShown);
}

void shown(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Reveal> reveal(static_cast<Reveal*>(data));
  GError* failure = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &failure);
  base::GErrorPtr error(failure);
  if (reply) {
    // The reply from the finish call belongs to this callback. Its content is not needed: a reply
    // at all means the call was accepted.
    g_variant_unref(reply);
    answer(reveal->done, FolderShown::shown);
    return;
  }
  log::downloads.info("No file manager answered ({}); opening the folder instead", log::loggedError(error.get()));
  // The answer is moved on, not called here; opened gives it once the folder's own launch has
  // ended.
  openFolder(reveal->folder, std::move(reveal->done));
}

}  // namespace

void showInFileManager(const std::filesystem::path& file, FolderShownAnswer done) {
  const std::filesystem::path folder = file.parent_path();
  GError* failure = nullptr;
  base::GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &failure));
  base::GErrorPtr error(failure);
  if (!bus) {
    log::downloads.info("No session bus ({}); opening the folder instead", log::loggedError(error.get()));
    openFolder(folder, std::move(done));
    return;
  }
  const std::string uri = uriOf(file);
  GVariantBuilder uris;
  g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&uris, "s", uri.c_str());
  // Building the "(ass)" value uses up the uris builder, so it needs no clearing. Without a reply
  // within 5000 milliseconds the call ends with an error, and shown turns to the folder.
  g_dbus_connection_call(bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr,
                         G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, shown, new Reveal{folder, std::move(done)});
}

void openFolder(const std::filesystem::path& folder, FolderShownAnswer done) {
  const std::string uri = uriOf(folder);
  // Asynchronous: finding and starting the folder's application never holds the window.
  g_app_info_launch_default_for_uri_async(uri.c_str(), nullptr, nullptr, opened,
                                          new FolderShownAnswer(std::move(done)));
}

}  // namespace velmora::platform
