#pragma once

#include <map>
#include <vector>

#include "shell/platform/FolderBookmarks.hpp"

namespace velmora::settings::testing {

// Bookmarks whose answers a test sets: kept text "<path>" resolves to the path, or fails with the
// error set for it; access is granted unless refused; every start and stop is recorded.
class FakeBookmarks final : public platform::FolderBookmarks {
 public:
  std::expected<std::string, platform::FolderError> make(const std::filesystem::path& folder) override {
    if (makeFails) return std::unexpected(*makeFails);
    return folder.string();
  }
  std::expected<platform::ResolvedFolder, platform::FolderError> resolve(const std::string& kept) override {
    if (resolveFails) return std::unexpected(*resolveFails);
    return platform::ResolvedFolder{kept, stale};
  }
  bool startAccess(const std::filesystem::path& folder) override {
    started.push_back(folder);
    return !refuseAccess;
  }
  void stopAccess(const std::filesystem::path& folder) override { stopped.push_back(folder); }

  std::optional<platform::FolderError> makeFails;
  std::optional<platform::FolderError> resolveFails;
  bool stale = false;
  bool refuseAccess = false;
  std::vector<std::filesystem::path> started;
  std::vector<std::filesystem::path> stopped;
};

}  // namespace velmora::settings::testing
