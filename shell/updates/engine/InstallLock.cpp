/*
 * Opens the folder of versions and polls for an exclusive flock(2) on that descriptor until it is
 * granted or the patience runs out. The object owns the descriptor, and closing it is what gives
 * up the lock.
 */
#include "shell/updates/engine/InstallLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

namespace velmora::updates {
namespace {

constexpr auto lockRetry = std::chrono::milliseconds(20);

UpdateError lockFailed(std::string why) { return UpdateError::engine(UpdateErrorCode::installFailed, std::move(why)); }

}  // namespace

std::expected<InstallLock, UpdateError> InstallLock::take(const std::filesystem::path& root,
                                                          std::chrono::milliseconds patience) {
  // O_CLOEXEC matters here: a program started meanwhile would otherwise inherit the descriptor and
  // keep the lock after this object is gone.
  const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return std::unexpected(lockFailed(std::string("the installation can't be locked: ") + std::strerror(errno)));
  // Owns the descriptor from here on, so the error returns below close it.
  InstallLock lock(fd);
  const auto until = std::chrono::steady_clock::now() + patience;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR)
      return std::unexpected(lockFailed(std::string("the installation can't be locked: ") + std::strerror(errno)));
    // Checked after the attempt, so a patience of zero still tries once.
    if (std::chrono::steady_clock::now() >= until)
      return std::unexpected(lockFailed("another program is changing the installation"));
    std::this_thread::sleep_for(lockRetry);
  }
  return lock;
}

// Leaves -1 behind, so that only one destructor closes the descriptor.
InstallLock::InstallLock(InstallLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

InstallLock& InstallLock::operator=(InstallLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

InstallLock::~InstallLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace velmora::updates
