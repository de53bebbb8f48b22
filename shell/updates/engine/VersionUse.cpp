#include "shell/updates/engine/VersionUse.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "shell/updates/engine/RunningPrograms.hpp"

namespace velmora::updates {

std::optional<VersionUse> holdVersion(const std::filesystem::path& folder) {
  std::optional<VersionUse> held = FolderLock::take(folder, FolderLock::Kind::shared);
  if (held || !locksUnsupported(errno)) return held;
  // A file system that keeps no locks holds nothing for anyone: the folder is held as well as it
  // can be, and removals go by where programs run from alone.
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  return FolderLock::unkept();
}

Removal removeUnlessUsed(const std::filesystem::path& folder, std::error_code& error) {
  error.clear();
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) {
    if (errno == ENOENT) return Removal::removed;
    error.assign(errno, std::generic_category());
    return Removal::failed;
  }
  if (!S_ISDIR(info.st_mode)) {
    error = std::make_error_code(std::errc::not_a_directory);
    return Removal::failed;
  }
  std::optional<FolderLock> lock = FolderLock::take(folder, FolderLock::Kind::exclusive);
  if (!lock && errno == EWOULDBLOCK) return Removal::inUse;
  // Where the file system keeps no locks, where programs run from is all there is to go by.
  if (!lock && !locksUnsupported(errno)) {
    error.assign(errno, std::generic_category());
    return Removal::failed;
  }
  // Programs of versions that hold no lock are found by where they run from.
  if (programRunsFrom(folder, ::getpid())) return Removal::inUse;
  std::filesystem::remove_all(folder, error);
  return error ? Removal::failed : Removal::removed;
}

}  // namespace velmora::updates
