#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "shell/updates/engine/ArchiveUnpacker.hpp"
#include "shell/updates/engine/FolderLock.hpp"
#include "shell/updates/engine/UpdateError.hpp"
#include "shell/updates/engine/VersionUse.hpp"

namespace velmora::updates {

// The folders of a per-user installation: one per version, the link "current" naming the one in
// use, and private staging folders (".staging-<pid>-…") where updates arrive and unpack. The link
// is the only thing that decides which version runs; it changes in one rename. Several running
// programs may share the folder: what one of them makes is named after its process, and nothing
// is taken from a program that still runs. The folder and the folders in it that are locked keep
// the lock file of their FolderLock.
class VersionFolders {
 public:
  explicit VersionFolders(std::filesystem::path root) : root_(std::move(root)) {}

  const std::filesystem::path& root() const { return root_; }

  // A private staging folder and this program's hold on it: no other program takes it while the
  // hold lasts, whatever processes it can see.
  struct Staging {
    std::filesystem::path path;
    FolderLock hold;
  };
  // A new private staging folder (mode 0700), empty, named after this process and held by it.
  std::expected<Staging, UpdateError> makeStaging() const;
  // Removes what ended programs left behind: their staging folders and the ".current-<pid>" links
  // of switches cut short, the copies of a version the installer replaced while a program ran
  // from them (".replaced-…"), and the folders of versions older than the one in use that no
  // running program uses (a removal cut short). A staging folder is taken only once no program
  // holds it (a program in another process namespace has process ids this one cannot see) and
  // it has not changed for a while; where the file system keeps no locks, once the process its
  // name holds has ended. One whose name holds no process is taken once it has not changed for
  // a day. Left for a later start while another program changes the installation.
  void sweepLeftovers() const;

  // The version "current" names; none when the link is missing or names no version folder.
  std::optional<std::string> current() const;

  // Placing, switching and removing are each one step under the installation's lock
  // (an exclusive FolderLock on the root), and nothing is ever removed that "current" names, that a program holds
  // (VersionUse: it runs from it, or placed it and has not switched to it yet) or runs from.

  // Moves an unpacked tree into place as the folder of `version`, and holds it for this program
  // until it switches to it. Places nothing when "current" already names this version or a newer
  // one: another program put it in use meanwhile (none then). A folder of that version another
  // program holds is that program's whole copy of the same version, checked against `entries`;
  // it is held and used as it is. One nobody holds is a leftover of an attempt cut short and is
  // replaced.
  std::expected<std::optional<VersionUse>, UpdateError> placeVersion(const std::filesystem::path& tree,
                                                                     const std::string& version,
                                                                     const std::vector<UnpackedEntry>& entries) const;

  // What a switch came to.
  enum class Switch : std::uint8_t { switched, alreadyInUse };
  // Makes "current" name `version` in one exchange of names, then removes the older versions no
  // program holds or runs from (a program that quits lets go of its own version first). Only a
  // tree that still holds every entry of its archive and what the launcher starts is switched to,
  // and only when it is newer than what "current" names now: another program (or the installer)
  // may have put this or a newer version in use meanwhile, with the lock or without it
  // (`alreadyInUse`; the older versions go all the same); the program never goes back to an older
  // one nor removes a newer one.
  std::expected<Switch, UpdateError> switchTo(const std::string& version,
                                              const std::vector<UnpackedEntry>& entries) const;
  // Removes the folder of a version that is not the one in use, unless a program holds it or runs
  // from it.
  void discard(const std::string& version) const;

 private:
  // The installation's lock, waited for at most `patience` while another program's step runs.
  // None where the file system keeps no locks: the step goes ahead as it is.
  std::expected<std::optional<FolderLock>, UpdateError> lockInstallation(
      std::chrono::milliseconds patience = lockPatience) const;

  // How long a step waits for another program's step on the same installation: long enough for a
  // large version folder to be removed.
  static constexpr std::chrono::milliseconds lockPatience = std::chrono::seconds(30);
  // Makes the link `link` (naming `version`) the link "current" in one step, unless "current"
  // names this version or a newer one by then; the caller holds the installation's lock.
  std::expected<Switch, UpdateError> exchangeCurrent(const std::filesystem::path& link,
                                                     const std::string& version) const;
  // Removes the versions older than the one "current" names that no program holds or runs from.
  // The caller holds the installation's lock.
  void removeOlderVersions() const;
  // Removes a version's folder unless a program holds it or runs from it. The caller holds the
  // installation's lock.
  void removeVersion(const std::string& version) const;
  // Logs a version folder's failed removal once, however many starts try again.
  void noteRemoval(const std::string& version, std::error_code error) const;

  std::filesystem::path root_;
};

}  // namespace velmora::updates
