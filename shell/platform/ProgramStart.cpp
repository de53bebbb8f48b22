/*
 * Launches another program without waiting for it, and gives up a session bus name with a blocking
 * call.
 */
#include "shell/platform/ProgramStart.hpp"

#include <gio/gio.h>

#include "shell/base/GlibPtr.hpp"
#include "shell/base/LoggedError.hpp"

namespace velmora::platform {

std::expected<void, std::string> startProgram(const std::filesystem::path& program) {
  const std::string path = program.string();
  const gchar* argv[] = {path.c_str(), nullptr};
  GError* raw = nullptr;
  // The launch error goes into `raw`, which the failure branch takes over. Dropping the process
  // object on return doesn't end the process.
  base::GObjectPtr<GSubprocess> process(g_subprocess_newv(argv, G_SUBPROCESS_FLAGS_NONE, &raw));
  if (!process) {
    base::GErrorPtr error(raw);
    // GLib's message names the program's path: only its domain and code are public.
    return std::unexpected(error ? fmt::format("the program didn't start, {}", log::loggedError(error.get()))
                                 : std::string("the program didn't start"));
  }
  return {};
}

void releaseBusName(const std::string& name) {
  base::GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus) return;
  // The call consumes the floating argument tuple, so only the reply needs freeing. It waits 2000
  // ms at most, and a failure or timeout isn't reported to the caller.
  GVariant* reply = g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
      g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
  if (reply != nullptr) g_variant_unref(reply);
}

}  // namespace velmora::platform
