#pragma once

#include <cerrno>
#include <expected>
#include <filesystem>
#include <vector>

#include "shell/storage/Uuid.hpp"

namespace velmora::nests {

// The website data folders of login groups inside the program's own data folders: one folder per
// separate group, named by the group's identifier in canonical upper-case form. Nothing here ever
// follows a symbolic link or builds a path from stored text: entries are listed and removed
// relative to an open descriptor of each root, and a removed folder's name is always made anew
// from a parsed identifier.
class WebsiteDataFolders {
 public:
  // The roots: the website-data folder and, where a cache of its own exists, the cache folder.
  explicit WebsiteDataFolders(std::vector<std::filesystem::path> roots);

  // The identifiers of every real folder (not a link) under any root whose name is a canonical
  // identifier, each once, sorted.
  std::vector<Uuid> identifiers() const;

  // Removes the group's folder under every root with everything inside it; links inside are removed
  // as links, never followed. A folder that does not exist counts as removed. The error is the
  // first errno that stopped a removal.
  std::expected<void, int> remove(const Uuid& group) const;

  const std::vector<std::filesystem::path>& roots() const { return roots_; }

 private:
  std::vector<std::filesystem::path> roots_;
};

}  // namespace velmora::nests
