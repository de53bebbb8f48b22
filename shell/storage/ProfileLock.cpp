#include "shell/storage/ProfileLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace velmora {

namespace {

using Fault = ProfileRefusal::LockFileFault;

// What is wrong with the entry at the lock file's name, if anything. The owner and the mode are
// read rather than left to the open, which a program run by root would pass whatever they are.
std::optional<Fault> faultOf(const struct stat& info) {
  if (S_ISLNK(info.st_mode)) return Fault::link;
  if (S_ISDIR(info.st_mode)) return Fault::folder;
  if (!S_ISREG(info.st_mode)) return Fault::notAFile;
  if (info.st_uid != ::geteuid()) return Fault::otherUser;
  if ((info.st_mode & (S_IRUSR | S_IWUSR)) != (S_IRUSR | S_IWUSR)) return Fault::notReadWrite;
  return std::nullopt;
}

// A file system that has no locks to give: flock then fails with these rather than by being held.
bool takesNoLocks(int code) { return code == ENOLCK || code == EOPNOTSUPP; }

}  // namespace

std::string ProfileRefusal::text() const {
  switch (kind) {
    case Kind::inUse:
      return "another Velmora holds the profile";
    case Kind::file:
      return file.text();
    case Kind::lockFile:
      break;
  }
  const std::string name(ProfileLock::fileName);
  switch (fault) {
    case LockFileFault::link:
      return "the lock file " + name + " is a link";
    case LockFileFault::folder:
      return "the lock file " + name + " is a folder";
    case LockFileFault::notAFile:
      return "the lock file " + name + " is not a plain file";
    case LockFileFault::otherUser:
      return "the lock file " + name + " belongs to another user";
    case LockFileFault::notReadWrite:
      return "the lock file " + name + " can't be read and written by its owner";
  }
  return "the lock file " + name + " can't be used";
}

std::expected<ProfileLock, ProfileRefusal> ProfileLock::take(std::string_view folder) {
  platform::DirectoryFd dir(::open(std::string(folder).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!dir.valid()) return std::unexpected(ProfileRefusal::fileError(FileError::fromErrno(errno)));
  const std::string name(fileName);
  struct stat found {};
  if (::fstatat(dir.get(), name.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0) {
    if (auto fault = faultOf(found)) return std::unexpected(ProfileRefusal::lockFile(*fault));
  }
  // Opening without following and without waiting, so that whatever takes the name meanwhile is
  // refused, not used.
  platform::DirectoryFd file(
      ::openat(dir.get(), name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600));
  if (!file.valid()) {
    const int code = errno;
    if (code == ELOOP) return std::unexpected(ProfileRefusal::lockFile(Fault::link));
    if (code == EISDIR) return std::unexpected(ProfileRefusal::lockFile(Fault::folder));
    return std::unexpected(ProfileRefusal::fileError(FileError::fromErrno(code)));
  }
  struct stat opened {};
  if (::fstat(file.get(), &opened) != 0) return std::unexpected(ProfileRefusal::fileError(FileError::fromErrno(errno)));
  if (auto fault = faultOf(opened)) return std::unexpected(ProfileRefusal::lockFile(*fault));
  if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
    const int code = errno;
    if (code == EWOULDBLOCK) return std::unexpected(ProfileRefusal::inUse());
    if (takesNoLocks(code)) return ProfileLock(platform::DirectoryFd(), FileError::fromErrno(code));
    return std::unexpected(ProfileRefusal::fileError(FileError::fromErrno(code)));
  }
  return ProfileLock(std::move(file), std::nullopt);
}

}  // namespace velmora
