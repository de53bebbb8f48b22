#include "shell/updates/engine/FolderLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

namespace velmora::updates {
namespace {

constexpr auto lockRetry = std::chrono::milliseconds(20);

// Takes a lock of flock(2) without waiting; answers 0 or the error.
int lockOnce(int fd, int how) {
  while (::flock(fd, how) != 0)
    if (errno != EINTR) return errno;
  return 0;
}

// The lock file inside the open folder, made when missing if `made`; -1 when there is none, when
// it can't be opened for writing (a folder this user may not write) or when what has its name is
// no plain file.
int openLockFile(int folder, FolderLock::LockFile made) {
  const int create = made == FolderLock::LockFile::madeWhenMissing ? O_CREAT : 0;
  const int fd = ::openat(folder, lockFileName, O_RDWR | create | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether the lock file still has its name in the folder. A removal takes it away with the folder;
// a lock taken on a lock file it has already removed holds nothing.
bool stillNamed(int folder, int file) {
  struct stat named {};
  struct stat held {};
  return ::fstatat(folder, lockFileName, &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(file, &held) == 0 &&
         named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

}  // namespace

std::optional<FolderLock> FolderLock::take(const std::filesystem::path& folder, Kind kind,
                                           std::chrono::milliseconds patience, LockFile lockFile) {
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folderFd < 0) return std::nullopt;
  FolderLock lock(folderFd, openLockFile(folderFd, lockFile));
  auto fail = [&lock](int error) {
    lock.release();
    errno = error;
    return std::nullopt;
  };
  const int how = (kind == Kind::shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  const auto until = std::chrono::steady_clock::now() + patience;
  while (true) {
    int error = 0;
    bool fileHeld = false;
    if (lock.file_ >= 0) {
      error = lockOnce(lock.file_, how);
      fileHeld = error == 0;
      // Where the file system keeps no locks at all, the folder's own answer says so below.
      if (error != 0 && error != EWOULDBLOCK && !locksUnsupported(error)) return fail(error);
    }
    if (error != EWOULDBLOCK) {
      const int onFolder = lockOnce(lock.folder_, how);
      // The folder's lock refused otherwise than by another's hold (an exclusive one on a network
      // file system): the lock file's lock counts alone, and an earlier version's hold on the
      // folder can't be seen from here.
      if (onFolder == 0 || (fileHeld && onFolder != EWOULDBLOCK)) {
        if (fileHeld && !stillNamed(lock.folder_, lock.file_)) return fail(ENOENT);
        return lock;
      }
      error = onFolder;
      if (fileHeld) ::flock(lock.file_, LOCK_UN);
    }
    if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= until) return fail(error);
    std::this_thread::sleep_for(lockRetry);
  }
}

bool locksUnsupported(int error) { return error == ENOLCK || error == EOPNOTSUPP || error == EINVAL; }

FolderLock::FolderLock(FolderLock&& other) noexcept
    : folder_(std::exchange(other.folder_, -1)), file_(std::exchange(other.file_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    release();
    folder_ = std::exchange(other.folder_, -1);
    file_ = std::exchange(other.file_, -1);
  }
  return *this;
}

FolderLock::~FolderLock() { release(); }

void FolderLock::release() {
  if (file_ >= 0) ::close(std::exchange(file_, -1));
  if (folder_ >= 0) ::close(std::exchange(folder_, -1));
}

}  // namespace velmora::updates
