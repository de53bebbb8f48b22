#include "shell/storage/DatabaseFiles.hpp"

#include <fcntl.h>
#include <fmt/core.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "shell/platform/DirectoryFd.hpp"
#include "shell/platform/FolderEntries.hpp"

namespace velmora::database_files {

namespace {

// Makes every missing folder of the path; the last one with the given mode.
std::expected<void, FileError> makeFolders(const std::string& path, mode_t lastMode) {
  std::size_t from = 1;
  while (from <= path.size()) {
    std::size_t slash = path.find('/', from);
    if (slash == std::string::npos) slash = path.size();
    std::string prefix = path.substr(0, slash);
    bool last = slash == path.size();
    if (!prefix.empty() && ::mkdir(prefix.c_str(), last ? lastMode : 0700) != 0 && errno != EEXIST) {
      return std::unexpected(FileError::fromErrno(errno));
    }
    from = slash + 1;
  }
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::unexpected(FileError::fromErrno(errno));
  if (!S_ISDIR(info.st_mode)) return std::unexpected(FileError::fromErrno(ENOTDIR));
  return {};
}

std::string withoutTrailingSlashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

// The folder itself, or the folder a link in its place names when the link and that folder are the
// user's own. Anything else that stands there is left to the caller's own checks.
std::expected<std::string, FileError> followOwnLink(const std::string& folder) {
  struct stat link {};
  if (::lstat(folder.c_str(), &link) != 0) return std::unexpected(FileError::fromErrno(errno));
  if (!S_ISLNK(link.st_mode)) return folder;
  const uid_t user = ::geteuid();
  if (link.st_uid != user) return std::unexpected(FileError::fromErrno(EPERM));
  std::unique_ptr<char, decltype(&std::free)> target(::realpath(folder.c_str(), nullptr), &std::free);
  if (!target) return std::unexpected(FileError::fromErrno(errno));
  struct stat named {};
  if (::lstat(target.get(), &named) != 0) return std::unexpected(FileError::fromErrno(errno));
  if (!S_ISDIR(named.st_mode)) return std::unexpected(FileError::fromErrno(ENOTDIR));
  if (named.st_uid != user) return std::unexpected(FileError::fromErrno(EPERM));
  return std::string(target.get());
}

// The folder's parent path and its own name.
std::pair<std::string, std::string> splitPath(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

}  // namespace

std::string folderPath(std::string_view dataHome) {
  return withoutTrailingSlashes(dataHome) + "/" + std::string(folderName);
}

std::expected<std::string, FileError> usableFolder(std::string_view dataHome) {
  std::string folder = folderPath(dataHome);
  if (folder.empty() || folder.front() != '/') return std::unexpected(FileError::fromErrno(EINVAL));
  if (auto made = makeFolders(folder, 0700); !made) return std::unexpected(made.error());
  auto followed = followOwnLink(folder);
  if (!followed) return std::unexpected(followed.error());
  // The folder holds the key-protected database and the website data of every Nest.
  if (::chmod(followed->c_str(), 0700) != 0) return std::unexpected(FileError::fromErrno(errno));
  return *followed;
}

std::expected<std::string, FileError> databasePath(std::string_view dataHome) {
  auto folder = usableFolder(dataHome);
  if (!folder) return std::unexpected(folder.error());
  return *folder + "/" + std::string(fileName);
}

bool exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

std::expected<void, FileError> narrowToOwner(const std::string& databasePath) {
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::string path = databasePath + suffix;
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) continue;
      return std::unexpected(FileError::fromErrno(errno));
    }
    int result = ::fchmod(fd, 0600);
    int code = errno;
    ::close(fd);
    if (result != 0) return std::unexpected(FileError::fromErrno(code));
  }
  return {};
}

std::string movedAsideName(const std::tm& m) {
  return fmt::format("velmora-unreadable-{:04}-{:02}-{:02}-{:02}{:02}{:02}.db", m.tm_year + 1900, m.tm_mon + 1,
                     m.tm_mday, m.tm_hour, m.tm_min, m.tm_sec);
}

std::expected<void, FileError> moveAside(const std::string& databasePath, std::string_view movedName) {
  auto [folder, base] = splitPath(databasePath);
  if (movedName.empty() || movedName.find('/') != std::string_view::npos) {
    return std::unexpected(FileError::fromErrno(EINVAL));
  }
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return std::unexpected(FileError::fromErrno(errno));
  // The side files first and the main file last, so that a half-done move never leaves a main
  // file beside another database's log.
  static constexpr std::array<std::string_view, 3> suffixes{"-wal", "-shm", ""};
  for (std::string_view suffix : suffixes) {
    std::string from = base + std::string(suffix);
    struct stat info {};
    if (::fstatat(dir, from.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    std::string to = std::string(movedName) + std::string(suffix);
    if (int code = platform::moveWithoutReplacing(dir, from.c_str(), dir, to.c_str()); code != 0) {
      ::close(dir);
      return std::unexpected(FileError::fromErrno(code));
    }
  }
  ::close(dir);
  return {};
}

std::expected<std::vector<Uuid>, int> separateStores(int websiteData) {
  auto names = platform::entryNames(websiteData);
  if (!names) return std::unexpected(names.error());
  std::vector<Uuid> stores;
  for (const std::string& name : *names) {
    std::optional<Uuid> id = Uuid::parse(name);
    // Only the canonical spelling names a group's store; anything else is not ours to touch.
    if (!id || id->text() != name) continue;
    struct stat info {};
    if (::fstatat(websiteData, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode)) continue;
    stores.push_back(*id);
  }
  return stores;
}

std::string loginStoresAsideName(std::string_view movedName) {
  if (movedName.ends_with(".db")) movedName.remove_suffix(3);
  return std::string(movedName) + "-website-data";
}

std::expected<std::size_t, FileError> keepLoginStoresAside(const std::string& databasePath,
                                                           std::string_view asideName) {
  if (asideName.empty() || asideName.find('/') != std::string_view::npos || asideName == "." || asideName == "..") {
    return std::unexpected(FileError::fromErrno(EINVAL));
  }
  platform::DirectoryFd folder(::open(splitPath(databasePath).first.c_str(), platform::noFollowFolderFlags));
  if (!folder.valid()) return std::unexpected(FileError::fromErrno(errno));
  platform::DirectoryFd websiteData(
      ::openat(folder.get(), std::string(websiteDataName).c_str(), platform::noFollowFolderFlags));
  if (!websiteData.valid()) {
    if (errno == ENOENT) return 0;
    return std::unexpected(FileError::fromErrno(errno));
  }
  auto stores = separateStores(websiteData.get());
  if (!stores) return std::unexpected(FileError::fromErrno(stores.error()));
  if (stores->empty()) return 0;

  const std::string aside(asideName);
  if (::mkdirat(folder.get(), aside.c_str(), 0700) != 0 && errno != EEXIST) {
    return std::unexpected(FileError::fromErrno(errno));
  }
  platform::DirectoryFd target(::openat(folder.get(), aside.c_str(), platform::noFollowFolderFlags));
  if (!target.valid()) return std::unexpected(FileError::fromErrno(errno));
  std::size_t moved = 0;
  for (const Uuid& store : *stores) {
    const std::string name = store.text();
    if (int code = platform::moveWithoutReplacing(websiteData.get(), name.c_str(), target.get(), name.c_str());
        code != 0) {
      return std::unexpected(FileError::fromErrno(code));
    }
    ++moved;
  }
  return moved;
}

}  // namespace velmora::database_files
