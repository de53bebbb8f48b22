#include "shell/pages/memory/ProcessExtensionFolder.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <array>

namespace velmora::pages {
namespace {

// Owned by `owner` or root, of the given type, and not writable by group or others. lstat: a link
// is never followed, so the checked file is the loaded one.
bool trusted(const std::filesystem::path& path, mode_t type, uid_t owner) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return false;
  if ((info.st_mode & S_IFMT) != type) return false;
  if (info.st_uid != owner && info.st_uid != 0) return false;
  return (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

std::optional<std::filesystem::path> processExtensionFolder(const std::filesystem::path& program, uid_t owner) {
  if (!program.is_absolute()) return std::nullopt;
  const std::filesystem::path folder = program.parent_path();
  const std::filesystem::path candidates[] = {
      folder.parent_path() / "lib" / "velmora" / "web-process-extensions",
      folder / "web-process-extensions",
      folder.parent_path() / "web-process-extensions",
      folder.parent_path().parent_path() / "web-process-extensions",
  };
  for (const std::filesystem::path& candidate : candidates) {
    if (trusted(candidate, S_IFDIR, owner) && trusted(candidate / processExtensionFile, S_IFREG, owner))
      return candidate;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> ownProcessExtensionFolder() {
  std::array<char, 4096> path{};
  ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return std::nullopt;
  return processExtensionFolder(std::filesystem::path(std::string(path.data(), static_cast<std::size_t>(length))),
                                ::geteuid());
}

}  // namespace velmora::pages
