#include "shell/storage/ProfileLock.hpp"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "shell/storage/DatabaseFiles.hpp"

namespace velmora {

std::string ProfileRefusal::text() const {
  if (kind == Kind::inUse) return "another Velmora holds the profile";
  return file.text();
}

std::expected<ProfileLock, ProfileRefusal> ProfileLock::take(std::string_view dataHome) {
  auto folder = database_files::usableFolder(dataHome);
  if (!folder) return std::unexpected(ProfileRefusal::fileError(folder.error()));
  const std::string path = *folder + "/" + std::string(fileName);
  platform::DirectoryFd file(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
  if (!file.valid()) return std::unexpected(ProfileRefusal::fileError(FileError::fromErrno(errno)));
  if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return std::unexpected(ProfileRefusal::inUse());
    return std::unexpected(ProfileRefusal::fileError(FileError::fromErrno(errno)));
  }
  return ProfileLock(std::move(file));
}

}  // namespace velmora
