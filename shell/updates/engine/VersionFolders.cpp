#include "shell/updates/engine/VersionFolders.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "shell/base/Log.hpp"
#include "shell/platform/FolderEntries.hpp"
#include "shell/updates/engine/InstallPlace.hpp"
#include "shell/updates/engine/RunningPrograms.hpp"
#include "shell/updates/engine/VersionOrder.hpp"

namespace velmora::updates {
namespace {

constexpr std::string_view stagingPrefix = ".staging-";
constexpr std::string_view switchPrefix = ".current-";
// Beside a version folder that could not be removed: its warning was logged.
constexpr std::string_view unremovedPrefix = ".unremoved-";

// A staging folder whose name holds no process (made by an earlier version of the program) is
// left alone for this long: no unpacking takes a day.
constexpr auto unownedStagingAge = std::chrono::hours(24);

bool leftByEndedProcess(std::string_view name, std::string_view prefix) {
  const std::optional<pid_t> owner = ownerInName(name, prefix);
  return owner && processEnded(*owner);
}

bool untouchedForLong(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return false;
  const auto changed = std::chrono::system_clock::from_time_t(info.st_mtime);
  return std::chrono::system_clock::now() - changed > unownedStagingAge;
}

UpdateError installFailed(std::string what, int error = errno) {
  return UpdateError::engine(UpdateErrorCode::installFailed, what + ": " + std::strerror(error));
}

void syncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::expected<std::filesystem::path, UpdateError> VersionFolders::makeStaging() const {
  std::string pattern = (root_ / fmt::format("{}{}-XXXXXX", stagingPrefix, ::getpid())).string();
  if (::mkdtemp(pattern.data()) == nullptr) return std::unexpected(installFailed("no staging folder"));
  return std::filesystem::path(pattern);
}

void VersionFolders::sweepLeftovers() const {
  const std::optional<std::string> inUse = current();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(root_, error)) {
    const std::string name = entry.path().filename().string();
    std::error_code kind;
    const bool folder = entry.is_directory(kind) && !entry.is_symlink(kind);
    if (name.starts_with(stagingPrefix) && folder) {
      const bool owned = ownerInName(name, stagingPrefix).has_value();
      if (owned ? leftByEndedProcess(name, stagingPrefix) : untouchedForLong(entry.path()))
        std::filesystem::remove_all(entry.path(), kind);
    } else if (name.starts_with(switchPrefix) && entry.is_symlink(kind) && leftByEndedProcess(name, switchPrefix)) {
      ::unlink(entry.path().c_str());
    } else if (name.starts_with(unremovedPrefix)) {
      // The mark of a folder that has gone meanwhile goes too.
      const std::string version = name.substr(unremovedPrefix.size());
      if (!isBuildVersion(version) || !std::filesystem::exists(root_ / version, kind)) ::unlink(entry.path().c_str());
    } else if (folder && inUse && isBuildVersion(name) && compareBuildVersions(name, *inUse) < 0 &&
               !programRunsFrom(entry.path(), 0)) {
      // An older version is only ever left by a removal cut short. A newer one may be an update
      // another running program has unpacked and puts in place when it quits.
      std::filesystem::remove_all(entry.path(), kind);
      noteRemoval(name, kind);
    }
  }
}

std::optional<std::string> VersionFolders::current() const {
  std::error_code error;
  const std::filesystem::path target = std::filesystem::read_symlink(root_ / currentLink, error);
  if (error) return std::nullopt;
  const std::string name = target.string();
  if (!isBuildVersion(name)) return std::nullopt;
  return name;
}

std::expected<void, UpdateError> VersionFolders::placeVersion(const std::filesystem::path& tree,
                                                              const std::string& version) const {
  if (!isBuildVersion(version))
    return std::unexpected(UpdateError::engine(UpdateErrorCode::installFailed, "not a version: " + version));
  const std::filesystem::path folder = root_ / version;
  std::error_code error;
  if (current() == version)
    return std::unexpected(UpdateError::engine(UpdateErrorCode::installFailed, "that version is in use"));
  struct stat info {};
  if (::lstat(folder.c_str(), &info) == 0) std::filesystem::remove_all(folder, error);
  if (const int moved = platform::moveWithoutReplacing(tree, folder); moved != 0)
    return std::unexpected(installFailed("the new version could not be put in place", moved));
  syncFolder(root_);
  return {};
}

std::expected<void, UpdateError> VersionFolders::switchTo(const std::string& version) const {
  struct stat info {};
  const std::filesystem::path folder = root_ / version;
  if (!isBuildVersion(version) || ::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return std::unexpected(UpdateError::engine(UpdateErrorCode::installFailed, "no such version: " + version));
  const std::optional<std::string> before = current();
  if (!before || compareBuildVersions(version, *before) <= 0)
    return std::unexpected(UpdateError::engine(
        UpdateErrorCode::installFailed,
        fmt::format("version {} is not newer than the one in use ({})", version, before.value_or("none"))));
  const std::filesystem::path link = root_ / fmt::format("{}{}", switchPrefix, ::getpid());
  ::unlink(link.c_str());
  if (::symlink(version.c_str(), link.c_str()) != 0) return std::unexpected(installFailed("no new link"));
  if (::rename(link.c_str(), (root_ / currentLink).c_str()) != 0) {
    const UpdateError failure = installFailed("the link could not be switched");
    ::unlink(link.c_str());
    return std::unexpected(failure);
  }
  syncFolder(root_);
  // Only the older version the link named goes; it is older than `version` by the check above.
  // Another program that still runs from it keeps it until a later start.
  if (programRunsFrom(root_ / *before, ::getpid())) return {};
  std::error_code error;
  std::filesystem::remove_all(root_ / *before, error);
  noteRemoval(*before, error);
  return {};
}

void VersionFolders::discard(const std::string& version) const {
  if (!isBuildVersion(version) || current() == version) return;
  std::error_code error;
  std::filesystem::remove_all(root_ / version, error);
  noteRemoval(version, error);
}

void VersionFolders::noteRemoval(const std::string& version, std::error_code error) const {
  // A folder that could not be removed (a file in it the user may not delete) stays so from start
  // to start, and every start tries again: the warning is logged once, and a mark says so until
  // the folder is gone.
  const std::filesystem::path mark = root_ / fmt::format("{}{}", unremovedPrefix, version);
  if (!error) {
    ::unlink(mark.c_str());
    return;
  }
  const int fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0 && errno == EEXIST) {
    log::updates.debug("updates: version {} still isn't removed: {}", version, error.message());
    return;
  }
  if (fd >= 0) ::close(fd);
  log::updates.error("updates: version {} wasn't removed: {}", version, error.message());
}

}  // namespace velmora::updates
