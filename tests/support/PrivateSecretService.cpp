/*
 * Starts a dbus-daemon and a gnome-keyring daemon as child processes and waits until the secrets
 * name is owned on that bus. Both are spawned from one launcher, whose environment carries the
 * private folders and, once the bus has printed it, the bus address. The bus must therefore come
 * up before the keyring, and the two restart methods replace the keyring daemon while the bus
 * keeps running. A failed step leaves ready_ false instead of throwing, so callers have to ask.
 */
#include "tests/support/PrivateSecretService.hpp"

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

namespace velmora::testsupport {

PrivateSecretService::PrivateSecretService() : PrivateSecretService(std::filesystem::path()) {}

// folder_ is declared before home_ and so already exists when home_ is worked out from it. The
// runtime folder comes from folder_ even when keyringHome is given, so two services over the same
// keyring files still have separate runtime folders.
PrivateSecretService::PrivateSecretService(const std::filesystem::path& keyringHome)
    : home_(keyringHome.empty() ? folder_ / "home" : keyringHome) {
  std::string home = home_;
  std::string runtime = folder_ / "run";
  g_mkdir_with_parents(home.c_str(), 0700);
  g_mkdir_with_parents(runtime.c_str(), 0700);

  launcher_ = g_subprocess_launcher_new(
      static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE));
  g_subprocess_launcher_setenv(launcher_, "HOME", home.c_str(), TRUE);
  g_subprocess_launcher_setenv(launcher_, "XDG_DATA_HOME", (home + "/.local/share").c_str(), TRUE);
  g_subprocess_launcher_setenv(launcher_, "XDG_CONFIG_HOME", (home + "/.config").c_str(), TRUE);
  g_subprocess_launcher_setenv(launcher_, "XDG_RUNTIME_DIR", runtime.c_str(), TRUE);
  g_subprocess_launcher_unsetenv(launcher_, "DISPLAY");
  g_subprocess_launcher_unsetenv(launcher_, "WAYLAND_DISPLAY");

  bus_ = g_subprocess_launcher_spawn(launcher_, nullptr, "dbus-daemon", "--session", "--nofork", "--print-address=1",
                                     nullptr);
  if (bus_ == nullptr) return;
  GDataInputStream* lines = g_data_input_stream_new(g_subprocess_get_stdout_pipe(bus_));
  // Blocks until the bus has printed its address, which also shows that it is up. End of output
  // without a line gives null, and address_ then stays empty, which startAfresh() checks.
  gchar* line = g_data_input_stream_read_line(lines, nullptr, nullptr, nullptr);
  g_object_unref(lines);
  if (line == nullptr) return;
  address_ = line;
  g_free(line);
  // The launcher has an environment of its own, so the address is set twice: here for the keyring
  // daemon, below for this process.
  g_subprocess_launcher_setenv(launcher_, "DBUS_SESSION_BUS_ADDRESS", address_.c_str(), TRUE);
  // Every later session-bus connection of this process goes to the private bus.
  setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
  ready_ = startKeyring(Unlocking::withPassword);
}

bool PrivateSecretService::startKeyring(Unlocking unlocking) {
  // --unlock makes the login keyring (or unlocks the one on disk) with the password read from
  // standard input.
  keyring_ = unlocking == Unlocking::withPassword
                 ? g_subprocess_launcher_spawn(launcher_, nullptr, "gnome-keyring-daemon", "--foreground", "--unlock",
                                               "--components=secrets", nullptr)
                 : g_subprocess_launcher_spawn(launcher_, nullptr, "gnome-keyring-daemon", "--foreground",
                                               "--components=secrets", nullptr);
  if (keyring_ == nullptr) return false;
  GOutputStream* in = g_subprocess_get_stdin_pipe(keyring_);
  if (unlocking == Unlocking::withPassword)
    g_output_stream_write_all(in, password.data(), password.size(), nullptr, nullptr, nullptr);
  // Closing the pipe ends the daemon's input: after the password in one case, with nothing sent in
  // the other.
  g_output_stream_close(in, nullptr, nullptr);
  return waitForService();
}

// Waits for the process to exit, so that the old daemon is gone before a new one starts over the
// same files. Clearing keyring_ makes a second call harmless and lets the destructor skip it.
void PrivateSecretService::stopKeyring() {
  if (keyring_ == nullptr) return;
  g_subprocess_send_signal(keyring_, SIGTERM);
  g_subprocess_wait(keyring_, nullptr, nullptr);
  g_clear_object(&keyring_);
}

bool PrivateSecretService::restartLocked(const std::string& prompterName) {
  // Needs a service that is up: after a failed start this answers false, and startAfresh() is the
  // way back, since it asks only for a bus with an address.
  if (!ready_) return false;
  stopKeyring();
  // Stays in the launcher's environment for later starts too, until startAfresh() takes it out.
  g_subprocess_launcher_setenv(launcher_, "GNOME_KEYRING_TEST_PROMPTER", prompterName.c_str(), TRUE);
  ready_ = startKeyring(Unlocking::none);
  return ready_;
}

bool PrivateSecretService::startAfresh() {
  if (bus_ == nullptr || address_.empty()) return false;
  stopKeyring();
  std::error_code ignored;
  // This is the keyring folder under the XDG_DATA_HOME set in the constructor. With a keyringHome
  // that was passed in, the files removed are the ones in that shared folder. The daemon is
  // stopped first so that it cannot write them again.
  std::filesystem::remove_all(home() / ".local/share/keyrings", ignored);
  g_subprocess_launcher_unsetenv(launcher_, "GNOME_KEYRING_TEST_PROMPTER");
  ready_ = startKeyring(Unlocking::withPassword);
  return ready_;
}

PrivateSecretService::~PrivateSecretService() {
  // The keyring goes before the bus it is connected to. Either may be null after a start that
  // failed part way.
  for (GSubprocess* process : {keyring_, bus_}) {
    if (process == nullptr) continue;
    g_subprocess_send_signal(process, SIGTERM);
    g_subprocess_wait(process, nullptr, nullptr);
    g_object_unref(process);
  }
  if (launcher_ != nullptr) g_object_unref(launcher_);
}

bool PrivateSecretService::waitForService() {
  // A connection of its own, opened by address, leaves GIO's shared session-bus connection alone.
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address_.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  if (bus == nullptr) return false;
  // The keyring daemon takes its name once it has made and unlocked the login keyring: a moment on
  // a quiet machine, many seconds on a busy one with two cores.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool owned = false;
  // The deadline is checked between calls, and a failed call counts as not owned yet, so it is
  // tried again after 25 ms.
  while (!owned && std::chrono::steady_clock::now() < deadline) {
    GVariant* reply =
        g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                    "NameHasOwner", g_variant_new("(s)", "org.freedesktop.secrets"),
                                    G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (reply != nullptr) {
      gboolean has = FALSE;
      g_variant_get(reply, "(b)", &has);
      g_variant_unref(reply);
      owned = has;
    }
    if (!owned) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  g_object_unref(bus);
  return owned;
}

}  // namespace velmora::testsupport
