/*
 * Measures disk use by walking folders recursively through open descriptors, adding up allocated
 * blocks and not file lengths. Each entry is examined and opened relative to its parent's
 * descriptor without following links. A starting path that can't be examined or opened gives no
 * figure, while entries further down that fail are left out of the sum.
 */
#include "shell/privacy/SiteDataFolder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::privacy {

namespace {

// A 10-byte file kept in one 4096-byte block has 8 units and so counts as 4096.
std::uint64_t allocatedBytes(const struct stat& info) {
  // st_blocks counts 512-byte units whatever the file system's block size.
  return info.st_blocks > 0 ? static_cast<std::uint64_t>(info.st_blocks) * 512u : 0u;
}

// Adds up the files below the open folder; takes the descriptor over.
std::uint64_t folderBytes(int folder) {
  // On success the stream owns the descriptor and `closedir` closes it. On failure it still
  // belongs to this function and is closed here.
  DIR* entries = fdopendir(folder);
  if (entries == nullptr) {
    close(folder);
    return 0;
  }
  std::uint64_t sum = 0;
  while (const dirent* entry = readdir(entries)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    if (fstatat(dirfd(entries), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      const int inner = openat(dirfd(entries), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (inner >= 0) sum += folderBytes(inner);
      continue;
    }
    sum += allocatedBytes(info);
  }
  closedir(entries);
  return sum;
}

}  // namespace

SiteDataFolder siteDataFolder(const LoginGroup& group, std::filesystem::path path) {
  if (group.isShared()) return SiteDataFolder{"shared website data", "website-data/shared", std::move(path)};
  return SiteDataFolder{"a separate store", "website-data/<UUID>", std::move(path)};
}

std::optional<std::uint64_t> measureAllocated(const std::filesystem::path& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return std::nullopt;
  if (!S_ISDIR(info.st_mode)) return allocatedBytes(info);
  // If the folder was replaced by a link after the `lstat`, this open fails and doesn't follow it.
  const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return std::nullopt;
  return folderBytes(folder);
}

std::vector<std::optional<std::uint64_t>> measureFolders(const std::vector<SiteDataFolder>& folders) {
  std::vector<std::optional<std::uint64_t>> sizes;
  sizes.reserve(folders.size());
  for (const SiteDataFolder& folder : folders) sizes.push_back(measureAllocated(folder.path));
  return sizes;
}

}  // namespace velmora::privacy
