#include "shell/updates/engine/FolderLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

namespace velmora::updates {
namespace {

constexpr auto lockRetry = std::chrono::milliseconds(20);

}  // namespace

std::optional<FolderLock> FolderLock::take(const std::filesystem::path& folder, Kind kind,
                                           std::chrono::milliseconds patience) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  FolderLock lock(fd);
  const int how = (kind == Kind::shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  const auto until = std::chrono::steady_clock::now() + patience;
  while (::flock(fd, how) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= until) {
      const int why = errno;
      lock = FolderLock(-1);
      errno = why;
      return std::nullopt;
    }
    std::this_thread::sleep_for(lockRetry);
  }
  return lock;
}

bool locksUnsupported(int error) { return error == EBADF || error == ENOLCK || error == EOPNOTSUPP || error == EINVAL; }

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace velmora::updates
