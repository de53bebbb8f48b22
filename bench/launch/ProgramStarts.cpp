/*
 * Starts, drives and ends the programs a launch bench runs. Each child gets its own home folders
 * and the bench's bus address; actions then reach it over that bus, and quitting tries such an
 * action before it turns to signals. Waiting for an exit spins the main loop, because that is
 * where GLib notices that a child has ended.
 */
#include "bench/launch/ProgramStarts.hpp"

#include <signal.h>

#include <chrono>
#include <cstdio>

#include "tests/support/MainLoop.hpp"

namespace velmora_bench {

// Splits at the first equals sign, so "old=/opt/a=b" gives the name "old" and the path "/opt/a=b".
// An empty name is refused; an empty path is not.
std::optional<std::pair<std::string, std::string>> namedProgram(std::string_view option) {
  const auto equals = option.find('=');
  if (equals == std::string_view::npos || equals == 0) {
    std::fprintf(stderr, "--also takes NAME=PATH\n");
    return std::nullopt;
  }
  return std::pair{std::string(option.substr(0, equals)), std::string(option.substr(equals + 1))};
}

using namespace std::chrono_literals;

// Any kind but velmora gets the floor's name, the peer included, so callers must rule the peer out
// first, as activate does.
const char* ProgramStarts::busName(ProgramKind kind) {
  return kind == ProgramKind::velmora ? "org.velmora.Velmora" : "org.velmora.BenchFloor";
}

const char* ProgramStarts::objectPath(ProgramKind kind) {
  return kind == ProgramKind::velmora ? "/org/velmora/Velmora" : "/org/velmora/BenchFloor";
}

// The caller owns the returned process and must release it; null means the start failed and
// standard error was told.
GSubprocess* ProgramStarts::spawn(const std::string& path, const std::filesystem::path& home, const std::string& log,
                                  const std::vector<std::string>& args) const {
  // When logged, standard error is merged into standard output, so the one file set further down
  // catches both. Otherwise standard output is dropped and the file gets standard error alone.
  GSubprocessLauncher* launcher = g_subprocess_launcher_new(
      output_ == Output::logged ? G_SUBPROCESS_FLAGS_STDERR_MERGE : G_SUBPROCESS_FLAGS_STDOUT_SILENCE);
  g_subprocess_launcher_setenv(launcher, "HOME", home.c_str(), TRUE);
  g_subprocess_launcher_setenv(launcher, "XDG_DATA_HOME", (home / "data").c_str(), TRUE);
  g_subprocess_launcher_setenv(launcher, "XDG_CONFIG_HOME", (home / "config").c_str(), TRUE);
  g_subprocess_launcher_setenv(launcher, "XDG_CACHE_HOME", (home / "cache").c_str(), TRUE);
  // A desktop session always has a private runtime folder; the peer's web processes reach their
  // browser through a socket there from inside the engine's sandbox, and crash without one.
  const std::filesystem::path runtime = home / "runtime";
  g_mkdir_with_parents(runtime.c_str(), 0700);
  g_subprocess_launcher_setenv(launcher, "XDG_RUNTIME_DIR", runtime.c_str(), TRUE);
  g_subprocess_launcher_setenv(launcher, "DBUS_SESSION_BUS_ADDRESS", bus_.c_str(), TRUE);
  // The launcher begins with a copy of this process's environment, so a variable the child must
  // not see has to be removed by name.
  g_subprocess_launcher_unsetenv(launcher, "VELMORA_TEST_HOST");
  if (noCompositing_)
    g_subprocess_launcher_setenv(launcher, "WEBKIT_DISABLE_COMPOSITING_MODE", "1", TRUE);
  else
    g_subprocess_launcher_unsetenv(launcher, "WEBKIT_DISABLE_COMPOSITING_MODE");
  if (output_ == Output::logged)
    g_subprocess_launcher_set_stdout_file_path(launcher, (home / log).c_str());
  else
    g_subprocess_launcher_set_stderr_file_path(launcher, (home / log).c_str());
  std::vector<const char*> argv{path.c_str()};
  for (const auto& arg : args) argv.push_back(arg.c_str());
  // GLib finds the end of the arguments by this null. The pointers borrow from `path` and `args`,
  // which outlive the call.
  argv.push_back(nullptr);
  GError* error = nullptr;
  GSubprocess* process = g_subprocess_launcher_spawnv(launcher, argv.data(), &error);
  g_object_unref(launcher);
  if (process == nullptr) {
    std::fprintf(stderr, "couldn't start %s: %s\n", path.c_str(), error->message);
    g_clear_error(&error);
  }
  return process;
}

void ProgramStarts::handOver(const std::string& path, const std::filesystem::path& home, const std::string& log,
                             const std::vector<std::string>& urls) const {
  GSubprocess* opener = spawn(path, home, log, urls);
  if (opener == nullptr) return;
  // The identifier turns null once the child has ended. After 30 seconds the wait is given up with
  // a message and the start is left running.
  if (!velmora::testsupport::spinUntil([&] { return g_subprocess_get_identifier(opener) == nullptr; }, 30s))
    std::fprintf(stderr, "the start that hands addresses over to %s did not end\n", path.c_str());
  g_object_unref(opener);
}

// True means that the program answered the call without an error, not that the action's work is
// finished. An empty window path addresses the application's own object.
bool ProgramStarts::activate(ProgramKind kind, const std::string& action, const std::string& windowPath) const {
  if (kind == ProgramKind::peer) return false;
  // Opens a connection to the bench's own bus address, since the children are on that bus. The
  // second flag makes GLib register with the bus, which calls to a named program need.
  GDBusConnection* bus =
      g_dbus_connection_new_for_address_sync(bus_.c_str(),
                                             GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                             nullptr, nullptr, nullptr);
  if (bus == nullptr) return false;
  const std::string path = windowPath.empty() ? objectPath(kind) : windowPath;
  // The two nulls stand for empty arrays: no parameter for the action and no platform data. The
  // call blocks for at most 5 seconds.
  GVariant* reply = g_dbus_connection_call_sync(bus, busName(kind), path.c_str(), "org.gtk.Actions", "Activate",
                                                g_variant_new("(sava{sv})", action.c_str(), nullptr, nullptr), nullptr,
                                                G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  const bool taken = reply != nullptr;
  if (reply != nullptr) g_variant_unref(reply);
  g_object_unref(bus);
  return taken;
}

// Takes the pointer by reference and clears it, so a second call returns at once.
void ProgramStarts::quit(GSubprocess*& process, ProgramKind kind) const {
  if (process == nullptr) return;
  // The peer always gets the signal, as activate refuses it; the others get it only when the
  // action could not be delivered.
  if (!activate(kind, "quit")) g_subprocess_send_signal(process, SIGTERM);
  // GLib reaps the child on the main loop; its identifier is gone once it has.
  if (!velmora::testsupport::spinUntil([&] { return g_subprocess_get_identifier(process) == nullptr; }, 20s))
    g_subprocess_force_exit(process);
  // Returns at once if the child has already ended; after a forced exit it waits until the child
  // is really gone.
  g_subprocess_wait(process, nullptr, nullptr);
  g_clear_object(&process);
}

}  // namespace velmora_bench
