#pragma once

#include <gio/gio.h>

#include <filesystem>
#include <string>

#include "shell/base/tests/TemporaryFolder.hpp"

namespace velmora::testsupport {

// A private session bus with a gnome-keyring daemon on it, both started here and stopped at the
// end, with their home in a temporary folder: the user's own keyring is never touched. Once made,
// every later session-bus connection of this process (and of the programs it starts) goes to the
// private bus.
class PrivateSecretService {
 public:
  PrivateSecretService();
  ~PrivateSecretService();
  PrivateSecretService(const PrivateSecretService&) = delete;
  PrivateSecretService& operator=(const PrivateSecretService&) = delete;

  bool ready() const { return ready_; }
  // The bus's address, for programs started with an environment of their own.
  const std::string& address() const { return address_; }
  // The folder the daemon uses as its home; programs may share it.
  std::filesystem::path home() const { return folder_ / "home"; }
  std::filesystem::path runtime() const { return folder_ / "run"; }

 private:
  bool waitForService();

  base::testing::TemporaryFolder folder_;
  GSubprocessLauncher* launcher_ = nullptr;
  GSubprocess* bus_ = nullptr;
  GSubprocess* keyring_ = nullptr;
  std::string address_;
  bool ready_ = false;
};

}  // namespace velmora::testsupport
