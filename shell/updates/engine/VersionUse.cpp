#include "shell/updates/engine/VersionUse.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "shell/updates/engine/RunningPrograms.hpp"

namespace velmora::updates {

std::optional<VersionUse> holdVersion(const std::filesystem::path& folder) {
  return FolderLock::take(folder, FolderLock::Kind::shared);
}

Removal removeUnlessUsed(const std::filesystem::path& folder) {
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return errno == ENOENT ? Removal::removed : Removal::failed;
  if (!S_ISDIR(info.st_mode)) return Removal::failed;
  std::optional<FolderLock> lock = FolderLock::take(folder, FolderLock::Kind::exclusive);
  if (!lock) return errno == EWOULDBLOCK ? Removal::inUse : Removal::failed;
  // Programs of versions that hold no lock are found by where they run from.
  if (programRunsFrom(folder, ::getpid())) return Removal::inUse;
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  return error ? Removal::failed : Removal::removed;
}

}  // namespace velmora::updates
