#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "shell/updates/engine/UpdateError.hpp"

namespace velmora::updates {

// The folders of a per-user installation: one per version, the link "current" naming the one in
// use, and private staging folders (".staging-<pid>-…") where updates arrive and unpack. The link
// is the only thing that decides which version runs; it changes in one rename. Several running
// programs may share the folder: what one of them makes is named after its process, and nothing
// is taken from a program that still runs.
class VersionFolders {
 public:
  explicit VersionFolders(std::filesystem::path root) : root_(std::move(root)) {}

  const std::filesystem::path& root() const { return root_; }

  // A new private staging folder (mode 0700), empty, named after this process.
  std::expected<std::filesystem::path, UpdateError> makeStaging() const;
  // Removes what ended programs left behind: their staging folders and the ".current-<pid>" links
  // of switches cut short, and the folders of versions older than the one in use that no running
  // program uses (a removal cut short). A staging folder whose name holds no process is taken once
  // it has not changed for a day.
  void sweepLeftovers() const;

  // The version "current" names; none when the link is missing or names no version folder.
  std::optional<std::string> current() const;
  // Moves an unpacked tree into place as the folder of `version`. A folder of that version that is
  // not the current one (a leftover of an earlier attempt) is replaced.
  std::expected<void, UpdateError> placeVersion(const std::filesystem::path& tree, const std::string& version) const;
  // Makes "current" name `version` in one rename, then removes the folder of the version it named
  // before, unless another program still runs from it (a later start's sweep takes it then). The
  // old folder goes only once the new link is in place. Refused unless `version` is
  // newer than what "current" names now: another installation may have put a newer version in
  // use meanwhile, and the program never goes back to an older one nor removes a newer one.
  std::expected<void, UpdateError> switchTo(const std::string& version) const;
  // Removes the folder of a version that is not the one in use.
  void discard(const std::string& version) const;

 private:
  // Logs a version folder's failed removal once, however many starts try again.
  void noteRemoval(const std::string& version, std::error_code error) const;

  std::filesystem::path root_;
};

}  // namespace velmora::updates
