#pragma once

#include <chrono>
#include <expected>
#include <filesystem>

#include "shell/updates/engine/UpdateError.hpp"

namespace velmora::updates {

// One program at a time changes a folder of versions: it places a version, switches "current" and
// removes the versions it left, as one step that no other program of the installation (nor the
// installer) interleaves with. An exclusive lock on the folder of versions itself (flock(2), as
// the installer's flock(1) takes it), held for as long as the object lives; it ends with the
// process too, however the process ends.
class InstallLock {
 public:
  // Waits at most `patience` for another program's step to end; `installFailed` after that.
  static std::expected<InstallLock, UpdateError> take(const std::filesystem::path& root,
                                                      std::chrono::milliseconds patience);

  InstallLock(InstallLock&& other) noexcept;
  InstallLock& operator=(InstallLock&& other) noexcept;
  InstallLock(const InstallLock&) = delete;
  InstallLock& operator=(const InstallLock&) = delete;
  ~InstallLock();

 private:
  explicit InstallLock(int fd) : fd_(fd) {}

  int fd_ = -1;
};

}  // namespace velmora::updates
