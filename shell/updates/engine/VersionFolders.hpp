#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "shell/updates/engine/UpdateError.hpp"

namespace velmora::updates {

// The folders of a per-user installation: one per version, the link "current" naming the one in
// use, and private staging folders (".staging-…") where updates arrive and unpack. The link is
// the only thing that decides which version runs; it changes in one rename.
class VersionFolders {
 public:
  explicit VersionFolders(std::filesystem::path root) : root_(std::move(root)) {}

  const std::filesystem::path& root() const { return root_; }

  // A new private staging folder (mode 0700), empty.
  std::expected<std::filesystem::path, UpdateError> makeStaging() const;
  // Removes staging folders an earlier run left behind.
  void sweepStaging() const;

  // The version "current" names; none when the link is missing or names no version folder.
  std::optional<std::string> current() const;
  // Moves an unpacked tree into place as the folder of `version`. A folder of that version that is
  // not the current one (a leftover of an earlier attempt) is replaced.
  std::expected<void, UpdateError> placeVersion(const std::filesystem::path& tree, const std::string& version) const;
  // Makes "current" name `version` in one rename, then removes the folder of the version it named
  // before. The old folder goes only once the new link is in place.
  std::expected<void, UpdateError> switchTo(const std::string& version) const;

 private:
  std::filesystem::path root_;
};

}  // namespace velmora::updates
