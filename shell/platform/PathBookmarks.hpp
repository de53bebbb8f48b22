#pragma once

#include "shell/platform/FolderBookmarks.hpp"

namespace velmora::platform {

// Linux keeps a chosen folder as its absolute path: there are no security-scoped bookmarks and
// access needs no starting. A kept path resolves while it names an existing folder; a path that
// is not absolute, or names nothing or something else, fails with the GIO error that says why.
class PathBookmarks final : public FolderBookmarks {
 public:
  std::expected<std::string, FolderError> make(const std::filesystem::path& folder) override;
  std::expected<ResolvedFolder, FolderError> resolve(const std::string& kept) override;
  bool startAccess(const std::filesystem::path&) override { return true; }
  void stopAccess(const std::filesystem::path&) override {}
};

}  // namespace velmora::platform
