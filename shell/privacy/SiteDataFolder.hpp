#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shell/storage/LoginGroup.hpp"

namespace velmora::privacy {

// One folder whose disk use counts towards the site data figure: a label for the log, where it lies
// below the program's data folder as the log shows it, and the place itself.
struct SiteDataFolder {
  std::string kind;
  std::string layout;
  std::filesystem::path path;

  friend bool operator==(const SiteDataFolder&, const SiteDataFolder&) = default;
};

// The folder of a login group's website data, which holds its cookies and its cache too. The log
// names a separate group's folder with a placeholder, never with the group's identifier.
SiteDataFolder siteDataFolder(const LoginGroup& group, std::filesystem::path path);

// The bytes allocated on disk at `path`: a file's own allocation, or the sum over every file below a
// folder (hidden ones included; a folder itself adds nothing). Symbolic links are measured as links
// and never followed. None when nothing can be read there; an entry inside that cannot be read is
// skipped and the walk goes on.
std::optional<std::uint64_t> measureAllocated(const std::filesystem::path& path);

// Each folder's measure, in order. Reads the disk: run it off the main thread.
std::vector<std::optional<std::uint64_t>> measureFolders(const std::vector<SiteDataFolder>& folders);

}  // namespace velmora::privacy
