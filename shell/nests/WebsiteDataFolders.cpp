/*
 * Lists and removes the folders of login groups under a set of roots, working from an open
 * descriptor of each root. Each call opens the roots anew, so no descriptor is held between calls
 * and listing and removing can come in either order.
 */
#include "shell/nests/WebsiteDataFolders.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <utility>

#include "shell/platform/DirectoryFd.hpp"
#include "shell/platform/FolderEntries.hpp"
#include "shell/storage/DatabaseFiles.hpp"

namespace velmora::nests {

namespace {

using platform::DirectoryFd;
using platform::removeEntry;

DirectoryFd openRoot(const std::filesystem::path& root) {
  return DirectoryFd(::open(root.c_str(), platform::noFollowFolderFlags));
}

}  // namespace

WebsiteDataFolders::WebsiteDataFolders(std::vector<std::filesystem::path> roots) : roots_(std::move(roots)) {}

std::vector<Uuid> WebsiteDataFolders::identifiers() const {
  std::vector<Uuid> found;
  for (const std::filesystem::path& root : roots_) {
    DirectoryFd fd = openRoot(root);
    // A root that can't be opened adds nothing to the list, whatever the reason; remove skips only
    // a missing one.
    if (!fd.valid()) continue;
    auto stores = database_files::separateStores(fd.get());
    if (stores) found.insert(found.end(), stores->begin(), stores->end());
  }
  // A group can have a folder under several roots, and std::unique drops only neighbouring equals,
  // so sorting comes first.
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
    // The first failure ends the loop, so folders under later roots stay.
    if (auto removed = removeEntry(fd.get(), name); !removed) return removed;
  }
  return {};
}

}  // namespace velmora::nests
