/*
 * Lists, removes and moves directory entries relative to open folder descriptors, with failures
 * reported as errno values. Removal lists a folder through entryNames and calls itself for each
 * name before the emptied folder goes. Moving tries its ways in a fixed order and drops to the
 * next only when the error says that the file system lacks the current one.
 */
#include "shell/platform/FolderEntries.hpp"

#include <dirent.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "shell/platform/DirectoryFd.hpp"

namespace velmora::platform {

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirStream = std::unique_ptr<DIR, DirCloser>;

bool lacksRenameFlag(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }
bool lacksHardLinks(int error) { return error == EPERM || error == ENOSYS || error == EOPNOTSUPP; }

}  // namespace

std::expected<std::vector<std::string>, int> entryNames(int folder) {
  // closedir also closes the descriptor under the stream, so the stream gets a duplicate and the
  // caller's stays open. A duplicate shares its read position with the original, hence the rewind
  // before reading.
  DirectoryFd copy(::dup(folder));
  if (!copy.valid()) return std::unexpected(errno);
  DirStream dir(::fdopendir(copy.get()));
  if (!dir) return std::unexpected(errno);
  // The stream owns the descriptor from here on; without the release it would be closed twice.
  copy.release();
  ::rewinddir(dir.get());
  std::vector<std::string> names;
  // readdir answers null both at the end and on failure. Clearing errno before each call is what
  // tells the two apart after the loop.
  errno = 0;
  while (dirent* entry = ::readdir(dir.get())) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
    errno = 0;
  }
  if (errno != 0) return std::unexpected(errno);
  return names;
}

std::expected<void, int> removeEntry(int parent, const std::string& name) {
  struct stat info {};
  if (::fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return {};
    return std::unexpected(errno);
  }
  if (!S_ISDIR(info.st_mode)) {
    if (::unlinkat(parent, name.c_str(), 0) != 0 && errno != ENOENT) return std::unexpected(errno);
    return {};
  }
  DirectoryFd child(::openat(parent, name.c_str(), noFollowFolderFlags));
  if (!child.valid()) return std::unexpected(errno);
  auto names = entryNames(child.get());
  if (!names) return std::unexpected(names.error());
  // The names were all collected beforehand, so removing entries can't disturb the listing. One
  // descriptor stays open for each level of nesting.
  for (const std::string& inner : *names)
    if (auto removed = removeEntry(child.get(), inner); !removed) return removed;
  if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) return std::unexpected(errno);
  return {};
}

int moveWithoutReplacing(int fromFolder, const char* from, int toFolder, const char* to, NoReplaceMove first) {
  if (first == NoReplaceMove::renameFlag) {
    if (::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0) return 0;
    // EEXIST and other real failures end the move here; only a missing flag leads on to the later
    // ways.
    if (!lacksRenameFlag(errno)) return errno;
  }
  struct stat source {};
  if (::fstatat(fromFolder, from, &source, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (S_ISDIR(source.st_mode)) {
    // A folder is never hard-linked, and a rename would put it over an empty folder: the name is
    // checked first, which leaves only the moment between check and rename open.
    struct stat taken {};
    if (::fstatat(toFolder, to, &taken, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
    if (errno != ENOENT) return errno;
    return ::renameat(fromFolder, from, toFolder, to) == 0 ? 0 : errno;
  }
  if (first != NoReplaceMove::exclusivePlaceholder) {
    // A hard link fails on an existing name just as the flagged rename does.
    if (::linkat(fromFolder, from, toFolder, to, 0) == 0) {
      if (::unlinkat(fromFolder, from, 0) != 0) return errno;
      return 0;
    }
    if (!lacksHardLinks(errno)) return errno;
  }
  const int placeholder = ::openat(toFolder, to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (placeholder < 0) return errno == ELOOP ? EEXIST : errno;
  ::close(placeholder);
  if (::renameat(fromFolder, from, toFolder, to) != 0) {
    // Kept aside because the unlink that clears the placeholder can overwrite errno.
    const int error = errno;
    ::unlinkat(toFolder, to, 0);
    return error;
  }
  return 0;
}

int moveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to, NoReplaceMove first) {
  return moveWithoutReplacing(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), first);
}

}  // namespace velmora::platform
