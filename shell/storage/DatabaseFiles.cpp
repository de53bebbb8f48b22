/*
 * Prepares the folder that holds the database, and renames database files and login stores out of
 * the way inside it. usableFolder walks the path part by part to a real path and databasePath
 * appends the file name; the functions that take a database path split it again to reach the
 * folder. No state is kept between calls, so each answer reflects the file system at that moment.
 * loginStoresAsideName derives the stores' folder name from the moved database's name, which lets
 * the two be matched later. Failures in preparing and moving come back as errno codes, while
 * lookups from a database path answer false, nothing or an empty list.
 */
#include "shell/storage/DatabaseFiles.hpp"

#include <fcntl.h>
#include <fmt/core.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/platform/DirectoryFd.hpp"
#include "shell/platform/FolderEntries.hpp"

namespace velmora::database_files {

namespace {

// A lone "/" is kept, since the loop stops at one character: "/data//" becomes "/data" and "/"
// stays "/".
std::string withoutTrailingSlashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

// Whether the user may trust what the file system entry says: the user's own, or root's.
bool trusted(const struct stat& info) { return info.st_uid == ::geteuid() || info.st_uid == 0; }

// The real path of the folder, its links resolved one at a time as the kernel resolves them, so that
// each can be checked on the way: every link followed and every folder passed through must belong
// to the user or to root, or a user who owns one of them could put another folder in its place.
// Folders missing from the path as given are made (mode 0700); a link's target is never made, so a
// link to a disk that is not connected is told as ENOENT rather than filled with a new folder.
std::expected<std::string, FileError> resolveOwnFolder(const std::string& path) {
  // What is still to be walked, front first, and whether each part came from a link's target.
  struct Part {
    std::string name;
    // Decides whether a missing part may be made. Parts of the path as given that follow a link
    // keep false: if "data" links to "/mnt/disk", a missing "disk" is ENOENT, but a missing
    // "velmora" after it is made.
    bool fromLink = false;
  };
  std::vector<Part> pending;
  // Splits the text at its slashes and puts the parts before those still waiting, so a link's
  // target is walked before the rest of the path. Empty parts are dropped: "/a//b/" gives "a" and
  // "b".
  const auto pushFront = [&pending](std::string_view text, bool fromLink) {
    std::vector<Part> parts;
    std::size_t from = 0;
    while (from <= text.size()) {
      std::size_t slash = text.find('/', from);
      if (slash == std::string_view::npos) slash = text.size();
      if (slash > from) parts.push_back({std::string(text.substr(from, slash - from)), fromLink});
      from = slash + 1;
    }
    pending.insert(pending.begin(), parts.begin(), parts.end());
  };
  pushFront(path, false);
  // Holds only parts already checked and is never itself a link, which is why ".." can be answered
  // by cutting text.
  std::string resolved;  // empty stands for "/"
  int links = 0;
  while (!pending.empty()) {
    Part part = std::move(pending.front());
    pending.erase(pending.begin());
    if (part.name == ".") continue;
    if (part.name == "..") {
      // "/a/b" is cut at its last slash to "/a", and "/a" to the empty root. At the root rfind
      // gives npos, so min keeps the size at 0 and ".." stays there.
      resolved.resize(std::min(resolved.size(), resolved.rfind('/')));
      continue;
    }
    const std::string candidate = resolved + "/" + part.name;
    struct stat info {};
    if (::lstat(candidate.c_str(), &info) != 0) {
      if (errno != ENOENT || part.fromLink) return std::unexpected(FileError::fromErrno(errno));
      // EEXIST means something appeared since the lstat above. The second lstat fills info for
      // whatever is there now, so a new entry passes the same owner and type checks as an old one.
      if (::mkdir(candidate.c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(FileError::fromErrno(errno));
      if (::lstat(candidate.c_str(), &info) != 0) return std::unexpected(FileError::fromErrno(errno));
    }
    if (!trusted(info)) return std::unexpected(FileError::fromErrno(EPERM));
    if (S_ISLNK(info.st_mode)) {
      // Ends link cycles, which would otherwise refill pending forever: 40 links are followed and
      // the next one is ELOOP.
      if (++links > 40) return std::unexpected(FileError::fromErrno(ELOOP));
      // One byte more than the reported length, because readlink cuts silently. A result that
      // fills the whole buffer may be cut, so it is refused below. A reported size of 0 gets 256
      // bytes.
      std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
      const ssize_t length = ::readlink(candidate.c_str(), target.data(), target.size());
      if (length < 0) return std::unexpected(FileError::fromErrno(errno));
      if (static_cast<std::size_t>(length) >= target.size()) return std::unexpected(FileError::fromErrno(ENAMETOOLONG));
      target.resize(static_cast<std::size_t>(length));
      // An absolute target starts again from the root; a relative one continues from the folder
      // holding the link, which resolved still names because the link was not appended.
      if (target.starts_with('/')) resolved.clear();
      pushFront(target, true);
      continue;
    }
    if (!S_ISDIR(info.st_mode)) return std::unexpected(FileError::fromErrno(ENOTDIR));
    resolved = candidate;
  }
  return resolved.empty() ? std::string("/") : resolved;
}

// The folder's parent path and its own name.
std::pair<std::string, std::string> splitPath(const std::string& path) {
  // "/a/velmora.db" gives "/a" and "velmora.db"; a file directly under the root keeps "/" as its
  // folder, and a bare name gets ".".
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
  // The walk in resolveOwnFolder starts at the root, so a relative "data" would be taken for
  // "/data"; it is refused instead.
  if (folder.empty() || folder.front() != '/') return std::unexpected(FileError::fromErrno(EINVAL));
  auto real = resolveOwnFolder(folder);
  if (!real) return std::unexpected(real.error());
  // The folder holds the key-protected database and the website data of every Nest.
  if (::chmod(real->c_str(), 0700) != 0) return std::unexpected(FileError::fromErrno(errno));
  return *real;
}

// Makes and narrows the folder as a side effect, but does not create or look at the database file.
std::expected<std::string, FileError> databasePath(std::string_view dataHome) {
  auto folder = usableFolder(dataHome);
  if (!folder) return std::unexpected(folder.error());
  return *folder + "/" + std::string(fileName);
}

bool exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

std::optional<std::string> linkAmongFiles(const std::string& databasePath) {
  // The empty suffix stands for the database file itself, so it is tested first.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::string path = databasePath + suffix;
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) return splitPath(path).second;
  }
  return std::nullopt;
}

std::expected<void, FileError> narrowToOwner(const std::string& databasePath) {
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::string path = databasePath + suffix;
    // With O_NOFOLLOW a link in the file's place makes the open fail, and fchmod acts on the very
    // file opened, even if the name is changed in between.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) continue;
      return std::unexpected(FileError::fromErrno(errno));
    }
    int result = ::fchmod(fd, 0600);
    // Saved before close, which may overwrite errno.
    int code = errno;
    ::close(fd);
    if (result != 0) return std::unexpected(FileError::fromErrno(code));
  }
  return {};
}

namespace {

// tm counts years from 1900 and months from 0, so tm_year 130 and tm_mon 2 give "2030-03". Zero
// padding makes names with one prefix sort by time. Two calls within the same second give the same
// name.
std::string datedName(std::string_view prefix, const std::tm& m) {
  return fmt::format("{}-{:04}-{:02}-{:02}-{:02}{:02}{:02}.db", prefix, m.tm_year + 1900, m.tm_mon + 1, m.tm_mday,
                     m.tm_hour, m.tm_min, m.tm_sec);
}

}  // namespace

std::string movedAsideName(const std::tm& m) { return datedName("velmora-unreadable", m); }

std::string damagedKeptName(const std::tm& m) { return datedName("velmora-damaged", m); }

// An inode number is unique only within its device, so both must match. Two hard links to one file
// compare equal; a path that cannot be examined makes the answer false.
bool sameFile(const std::string& one, const std::string& other) {
  struct stat a {};
  struct stat b {};
  return ::lstat(one.c_str(), &a) == 0 && ::lstat(other.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

std::optional<std::string> damagedKeptLink(const std::string& databasePath) {
  struct stat database {};
  // A file with one name has no second one to find.
  if (::lstat(databasePath.c_str(), &database) != 0 || database.st_nlink < 2) return std::nullopt;
  const std::string folder = splitPath(databasePath).first;
  platform::DirectoryFd dir(::open(folder.c_str(), platform::noFollowFolderFlags));
  if (!dir.valid()) return std::nullopt;
  auto names = platform::entryNames(dir.get());
  if (!names) return std::nullopt;
  // Makes the answer independent of the listing order: with several matches, the one with the
  // earliest moment in its name wins.
  std::sort(names->begin(), names->end());
  for (const std::string& name : *names) {
    if (!name.starts_with("velmora-damaged-") || !name.ends_with(".db")) continue;
    if (sameFile(databasePath, folder + "/" + name)) return name;
  }
  return std::nullopt;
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
    // An absent file is passed over, so a database without side files still moves, and a call that
    // finds none of the three succeeds.
    if (::fstatat(dir, from.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // The suffix follows the whole new name, so "x.db" gets "x.db-wal" and "x.db-shm" and the
    // three still belong together.
    std::string to = std::string(movedName) + std::string(suffix);
    if (int code = platform::moveWithoutReplacing(dir, from.c_str(), dir, to.c_str()); code != 0) {
      ::close(dir);
      return std::unexpected(FileError::fromErrno(code));
    }
  }
  ::close(dir);
  return {};
}

// The descriptor stays the caller's to close. All names are collected before any is returned, so
// the caller can move stores without disturbing the listing.
std::expected<std::vector<Uuid>, int> separateStores(int websiteData) {
  auto names = platform::entryNames(websiteData);
  if (!names) return std::unexpected(names.error());
  std::vector<Uuid> stores;
  for (const std::string& name : *names) {
    std::optional<Uuid> id = Uuid::parse(name);
    // Only the canonical spelling names a group's store; anything else is not ours to touch.
    if (!id || id->text() != name) continue;
    struct stat info {};
    // The entry is examined without following links, so a link to a folder is not S_ISDIR and is
    // left out, as is an entry that vanished since the listing.
    if (::fstatat(websiteData, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode)) continue;
    stores.push_back(*id);
  }
  return stores;
}

std::vector<std::string> separateStoresBeside(const std::string& databasePath) {
  platform::DirectoryFd folder(::open(splitPath(databasePath).first.c_str(), platform::noFollowFolderFlags));
  if (!folder.valid()) return {};
  platform::DirectoryFd websiteData(
      ::openat(folder.get(), std::string(websiteDataName).c_str(), platform::noFollowFolderFlags));
  if (!websiteData.valid()) return {};
  auto stores = separateStores(websiteData.get());
  if (!stores) return {};
  std::vector<std::string> names;
  for (const Uuid& store : *stores) names.push_back(store.text());
  return names;
}

// A name without ".db" is kept whole: "x.db" and "x" both give "x-website-data".
std::string loginStoresAsideName(std::string_view movedName) {
  if (movedName.ends_with(".db")) movedName.remove_suffix(3);
  return std::string(movedName) + "-website-data";
}

std::expected<std::size_t, FileError> keepLoginStoresAside(const std::string& databasePath, std::string_view asideName,
                                                           const std::set<Uuid>& staying) {
  // "." and ".." must be refused here, because mkdirat would answer EEXIST for them, which is
  // accepted below, and the stores would land in the database's own folder or its parent.
  if (asideName.empty() || asideName.find('/') != std::string_view::npos || asideName == "." || asideName == "..") {
    return std::unexpected(FileError::fromErrno(EINVAL));
  }
  platform::DirectoryFd folder(::open(splitPath(databasePath).first.c_str(), platform::noFollowFolderFlags));
  if (!folder.valid()) return std::unexpected(FileError::fromErrno(errno));
  platform::DirectoryFd websiteData(
      ::openat(folder.get(), std::string(websiteDataName).c_str(), platform::noFollowFolderFlags));
  if (!websiteData.valid()) {
    // No website-data folder means there is nothing to keep, which counts as success; a missing
    // database folder is an error.
    if (errno == ENOENT) return 0;
    return std::unexpected(FileError::fromErrno(errno));
  }
  auto stores = separateStores(websiteData.get());
  if (!stores) return std::unexpected(FileError::fromErrno(stores.error()));
  // Done before the folder is made, so no empty one is left behind when every store stays.
  std::erase_if(*stores, [&](const Uuid& store) { return staying.contains(store); });
  if (stores->empty()) return 0;

  const std::string aside(asideName);
  // An existing folder is accepted, so a call repeated after a failure can go on filling it;
  // stores already moved are no longer listed in website-data.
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
      // The count so far is not reported with the error.
      return std::unexpected(FileError::fromErrno(code));
    }
    ++moved;
  }
  return moved;
}

}  // namespace velmora::database_files
