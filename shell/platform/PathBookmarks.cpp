#include "shell/platform/PathBookmarks.hpp"

#include "shell/platform/UserFolders.hpp"

namespace velmora::platform {

std::expected<std::string, FolderError> PathBookmarks::make(const std::filesystem::path& folder) {
  if (auto found = checkFolder(folder, FolderCheck::exists); !found) return std::unexpected(found.error());
  return standardPath(folder).string();
}

std::expected<ResolvedFolder, FolderError> PathBookmarks::resolve(const std::string& kept) {
  const std::filesystem::path folder(kept);
  if (auto found = checkFolder(folder, FolderCheck::exists); !found) return std::unexpected(found.error());
  return ResolvedFolder{standardPath(folder), false};
}

}  // namespace velmora::platform
