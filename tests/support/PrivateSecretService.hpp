#pragma once

#include <gio/gio.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "shell/base/tests/TemporaryFolder.hpp"

namespace velmora::testsupport {

// A private session bus with a gnome-keyring daemon on it, both started here and stopped at the
// end, with their home in a temporary folder: the user's own keyring is never touched. Once made,
// every later session-bus connection of this process (and of the programs it starts) goes to the
// private bus.
class PrivateSecretService {
 public:
  PrivateSecretService();
  // A bus of its own with a keyring daemon over the keyring files in `keyringHome` (another
  // service's `home()`), as a second login of the same user has: the same items, another session.
  explicit PrivateSecretService(const std::filesystem::path& keyringHome);
  ~PrivateSecretService();
  PrivateSecretService(const PrivateSecretService&) = delete;
  PrivateSecretService& operator=(const PrivateSecretService&) = delete;

  // The login keyring's password.
  static constexpr std::string_view password = "velmora-test";

  bool ready() const { return ready_; }

  // Stops the daemon and starts it again over the same keyring files without unlocking them, as on
  // a desktop whose login left the keyring locked. The daemon asks the prompter that owns
  // `prompterName` on the private bus for passwords; with a name no one owns, no prompt can be
  // shown. This process's cached connection to the service is the caller's to drop. Answers
  // whether the daemon is back.
  [[nodiscard]] bool restartLocked(const std::string& prompterName);
  // Stops the daemon, removes its keyrings and starts it again with a new login keyring, unlocked,
  // on the same bus: what a new service would be, for a process that keeps its session bus (GIO
  // ends a process whose session bus goes away). Answers whether the daemon is back.
  [[nodiscard]] bool startAfresh();
  // The bus's address, for programs started with an environment of their own.
  const std::string& address() const { return address_; }
  // The folder the daemon uses as its home; programs may share it.
  std::filesystem::path home() const { return home_; }
  std::filesystem::path runtime() const { return folder_ / "run"; }

 private:
  enum class Unlocking { withPassword, none };
  [[nodiscard]] bool startKeyring(Unlocking unlocking);
  void stopKeyring();
  [[nodiscard]] bool waitForService();

  base::testing::TemporaryFolder folder_;
  std::filesystem::path home_;
  GSubprocessLauncher* launcher_ = nullptr;
  GSubprocess* bus_ = nullptr;
  GSubprocess* keyring_ = nullptr;
  std::string address_;
  bool ready_ = false;
};

}  // namespace velmora::testsupport
