#include "shell/updates/engine/VersionUse.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "shell/updates/engine/RunningPrograms.hpp"

namespace velmora::updates {
namespace {

// The folder, opened and locked as `how` says without waiting; -1 when that cannot be done.
int lockedFolder(const std::filesystem::path& folder, int how) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  int locked = 0;
  do {
    locked = ::flock(fd, how | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const int why = errno;
    ::close(fd);
    errno = why;
    return -1;
  }
  return fd;
}

}  // namespace

std::optional<VersionUse> VersionUse::take(const std::filesystem::path& folder) {
  const int fd = lockedFolder(folder, LOCK_SH);
  if (fd < 0) return std::nullopt;
  return VersionUse(fd);
}

VersionUse::VersionUse(VersionUse&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

VersionUse& VersionUse::operator=(VersionUse&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

VersionUse::~VersionUse() {
  if (fd_ >= 0) ::close(fd_);
}

Removal removeUnlessUsed(const std::filesystem::path& folder) {
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return errno == ENOENT ? Removal::removed : Removal::failed;
  if (!S_ISDIR(info.st_mode)) return Removal::failed;
  const int lock = lockedFolder(folder, LOCK_EX);
  if (lock < 0) return errno == EWOULDBLOCK ? Removal::inUse : Removal::failed;
  // Programs of versions that hold no marker are found by where they run from.
  if (programRunsFrom(folder, ::getpid())) {
    ::close(lock);
    return Removal::inUse;
  }
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  ::close(lock);
  return error ? Removal::failed : Removal::removed;
}

}  // namespace velmora::updates
