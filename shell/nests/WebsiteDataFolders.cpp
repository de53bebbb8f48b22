#include "shell/nests/WebsiteDataFolders.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace velmora::nests {

namespace {

// An open directory descriptor, closed on every path.
class DirectoryFd {
 public:
  explicit DirectoryFd(int fd) : fd_(fd) {}
  DirectoryFd(const DirectoryFd&) = delete;
  DirectoryFd& operator=(const DirectoryFd&) = delete;
  ~DirectoryFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Hands the descriptor to a directory stream, which closes it from then on.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirStream = std::unique_ptr<DIR, DirCloser>;

constexpr int directoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

DirectoryFd openRoot(const std::filesystem::path& root) { return DirectoryFd(::open(root.c_str(), directoryFlags)); }

// The names inside an open directory; the descriptor stays open for the caller.
std::expected<std::vector<std::string>, int> entryNames(int parent) {
  DirectoryFd copy(::dup(parent));
  if (!copy.valid()) return std::unexpected(errno);
  DirStream dir(::fdopendir(copy.get()));
  if (!dir) return std::unexpected(errno);
  copy.release();
  ::rewinddir(dir.get());
  std::vector<std::string> names;
  errno = 0;
  while (dirent* entry = ::readdir(dir.get())) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
    errno = 0;
  }
  if (errno != 0) return std::unexpected(errno);
  return names;
}

// Removes the entry `name` of `parent` and, for a real directory, everything inside it first.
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
  DirectoryFd child(::openat(parent, name.c_str(), directoryFlags));
  if (!child.valid()) return std::unexpected(errno);
  auto names = entryNames(child.get());
  if (!names) return std::unexpected(names.error());
  for (const std::string& inner : *names)
    if (auto removed = removeEntry(child.get(), inner); !removed) return removed;
  if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) return std::unexpected(errno);
  return {};
}

}  // namespace

WebsiteDataFolders::WebsiteDataFolders(std::vector<std::filesystem::path> roots) : roots_(std::move(roots)) {}

std::vector<Uuid> WebsiteDataFolders::identifiers() const {
  std::vector<Uuid> found;
  for (const std::filesystem::path& root : roots_) {
    DirectoryFd fd = openRoot(root);
    if (!fd.valid()) continue;
    auto names = entryNames(fd.get());
    if (!names) continue;
    for (const std::string& name : *names) {
      std::optional<Uuid> id = Uuid::parse(name);
      // Only the canonical spelling names a group's folder; anything else is not ours to touch.
      if (!id || id->text() != name) continue;
      struct stat info {};
      if (::fstatat(fd.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode)) continue;
      found.push_back(*id);
    }
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

std::expected<void, int> WebsiteDataFolders::remove(const Uuid& group) const {
  const std::string name = group.text();
  for (const std::filesystem::path& root : roots_) {
    DirectoryFd fd = openRoot(root);
    if (!fd.valid()) {
      if (errno == ENOENT) continue;
      return std::unexpected(errno);
    }
    struct stat info {};
    if (::fstatat(fd.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) continue;
      return std::unexpected(errno);
    }
    // A link in a group's place is not a folder this program made; it is left alone.
    if (!S_ISDIR(info.st_mode)) continue;
    if (auto removed = removeEntry(fd.get(), name); !removed) return removed;
  }
  return {};
}

}  // namespace velmora::nests
