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
#include "shell/updates/engine/FolderLock.hpp"
#include "shell/updates/engine/InstallPlace.hpp"
#include "shell/updates/engine/RunningPrograms.hpp"
#include "shell/updates/engine/VersionOrder.hpp"

namespace velmora::updates {
namespace {

constexpr std::string_view stagingPrefix = ".staging-";
constexpr std::string_view switchPrefix = ".current-";
// Beside a version folder that could not be removed: its warning was logged.
constexpr std::string_view unremovedPrefix = ".unremoved-";

// Beside the version in use: a copy of it that the installer replaced while a program ran from it.
constexpr std::string_view replacedPrefix = ".replaced-";

// A staging folder whose name holds no process (made by an earlier version of the program) is
// left alone for this long: no unpacking takes a day.
constexpr auto unownedStagingAge = std::chrono::hours(24);
// A program holds its staging folder the moment after it made it; one that nobody holds and that
// has not changed for this long is no longer being made.
constexpr auto unheldStagingAge = std::chrono::minutes(1);

bool leftByEndedProcess(std::string_view name, std::string_view prefix) {
  const std::optional<pid_t> owner = ownerInName(name, prefix);
  return owner && processEnded(*owner);
}

bool untouchedFor(const std::filesystem::path& path, std::chrono::system_clock::duration age) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return false;
  const auto changed = std::chrono::system_clock::from_time_t(info.st_mtime);
  return std::chrono::system_clock::now() - changed > age;
}

// Removes a staging folder that its program has left. The program's hold says that it still uses
// it, wherever it runs: a program in another process namespace (a sandboxed start on the same
// home) or on another computer using the same home has a process id that this one cannot see, or
// sees as another process. A program of an earlier version may hold none, so the process its name
// holds must have ended too.
void removeLeftStaging(const std::filesystem::path& path, std::string_view name) {
  const std::optional<pid_t> owner = ownerInName(name, stagingPrefix);
  // A program makes its staging folder's lock file the moment after the folder; one without it was
  // made by an earlier version, which locks the folder alone.
  const std::optional<FolderLock> lock =
      FolderLock::take(path, FolderLock::Kind::exclusive, {}, FolderLock::LockFile::onlyWhenThere);
  const int refusal = errno;
  // Such a folder's lock refused on a network file system: that earlier version's hold can't be
  // seen, and the folder goes by its process and its age alone.
  const bool unseen = !lock && refusal == EBADF;
  if (!lock && !unseen && !locksUnsupported(refusal)) return;
  bool left = false;
  if (!owner)
    left = untouchedFor(path, unownedStagingAge);
  else if (lock || unseen)
    left = processEnded(*owner) && untouchedFor(path, unheldStagingAge);
  else
    left = processEnded(*owner);  // no locks here: the process is all there is to go by
  std::error_code error;
  if (left) std::filesystem::remove_all(path, error);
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

// Whether a version's folder holds every entry of its archive and what the launcher starts. An
// empty list of entries checks nothing, so it is never taken as whole.
std::expected<void, UpdateError> wholeVersion(const std::filesystem::path& folder,
                                              const std::vector<UnpackedEntry>& entries) {
  if (entries.empty())
    return std::unexpected(UpdateError::engine(UpdateErrorCode::installFailed, "nothing to check the version against"));
  if (auto held = holdsEveryEntry(folder, entries); !held) return held;
  return holdsWhatTheLauncherStarts(folder);
}

}  // namespace

std::expected<VersionFolders::Staging, UpdateError> VersionFolders::makeStaging() const {
  std::string pattern = (root_ / fmt::format("{}{}-XXXXXX", stagingPrefix, ::getpid())).string();
  if (::mkdtemp(pattern.data()) == nullptr) return std::unexpected(installFailed("no staging folder"));
  std::filesystem::path path(pattern);
  std::optional<FolderLock> hold = FolderLock::take(path, FolderLock::Kind::exclusive);
  if (!hold && locksUnsupported(errno)) hold = FolderLock::unkept();
  if (!hold) {
    const UpdateError failure = installFailed("the staging folder can't be held");
    std::error_code error;
    std::filesystem::remove(path, error);
    return std::unexpected(failure);
  }
  return Staging{.path = std::move(path), .hold = std::move(*hold)};
}

void VersionFolders::sweepLeftovers() const {
  // Another program changing the installation now may be about to use what looks left over.
  const auto lock = lockInstallation(std::chrono::milliseconds(0));
  if (!lock) return;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(root_, error)) {
    const std::string name = entry.path().filename().string();
    std::error_code kind;
    const bool folder = entry.is_directory(kind) && !entry.is_symlink(kind);
    if (name.starts_with(stagingPrefix) && folder) {
      removeLeftStaging(entry.path(), name);
    } else if (name.starts_with(replacedPrefix) && folder) {
      std::error_code removal;
      removeUnlessUsed(entry.path(), removal);
    } else if (name.starts_with(switchPrefix) && entry.is_symlink(kind) && leftByEndedProcess(name, switchPrefix)) {
      ::unlink(entry.path().c_str());
    } else if (name.starts_with(unremovedPrefix)) {
      // The mark of a folder that has gone meanwhile goes too.
      const std::string version = name.substr(unremovedPrefix.size());
      if (!isBuildVersion(version) || !std::filesystem::exists(root_ / version, kind)) ::unlink(entry.path().c_str());
    }
  }
  // An older version is only ever left by a removal cut short, or by a program that still runs
  // from it. A newer one may be an update another running program has placed and puts in use when
  // it quits.
  removeOlderVersions();
}

void VersionFolders::removeOlderVersions() const {
  const std::optional<std::string> inUse = current();
  if (!inUse) return;
  std::error_code error;
  std::vector<std::string> older;
  for (const auto& entry : std::filesystem::directory_iterator(root_, error)) {
    const std::string name = entry.path().filename().string();
    std::error_code kind;
    if (entry.is_directory(kind) && !entry.is_symlink(kind) && isBuildVersion(name) &&
        compareBuildVersions(name, *inUse) < 0)
      older.push_back(name);
  }
  for (const std::string& name : older) removeVersion(name);
}

void VersionFolders::removeVersion(const std::string& version) const {
  std::error_code error;
  if (removeUnlessUsed(root_ / version, error) != Removal::inUse) noteRemoval(version, error);
}

std::expected<std::optional<FolderLock>, UpdateError> VersionFolders::lockInstallation(
    std::chrono::milliseconds patience) const {
  std::optional<FolderLock> lock = FolderLock::take(root_, FolderLock::Kind::exclusive, patience);
  if (lock || locksUnsupported(errno)) return lock;
  if (errno == EWOULDBLOCK)
    return std::unexpected(
        UpdateError::engine(UpdateErrorCode::installFailed, "another program is changing the installation"));
  return std::unexpected(installFailed("the installation can't be locked"));
}

std::optional<std::string> VersionFolders::current() const {
  std::error_code error;
  const std::filesystem::path target = std::filesystem::read_symlink(root_ / currentLink, error);
  if (error) return std::nullopt;
  const std::string name = target.string();
  if (!isBuildVersion(name)) return std::nullopt;
  return name;
}

std::expected<std::optional<VersionUse>, UpdateError> VersionFolders::placeVersion(
    const std::filesystem::path& tree, const std::string& version, const std::vector<UnpackedEntry>& entries) const {
  if (!isBuildVersion(version))
    return std::unexpected(UpdateError::engine(UpdateErrorCode::installFailed, "not a version: " + version));
  const auto lock = lockInstallation();
  if (!lock) return std::unexpected(lock.error());
  // Read again now: another program may have put this version or a newer one in use since the
  // check, and its folder is never replaced.
  const std::optional<std::string> inUse = current();
  if (!inUse) return std::unexpected(UpdateError::engine(UpdateErrorCode::installFailed, "no version is in use"));
  if (compareBuildVersions(version, *inUse) <= 0) return std::optional<VersionUse>();
  const std::filesystem::path folder = root_ / version;
  struct stat info {};
  if (::lstat(folder.c_str(), &info) == 0) {
    std::error_code removal;
    switch (removeUnlessUsed(folder, removal)) {
      case Removal::removed:
        break;
      case Removal::inUse: {
        // Another program placed the same version and switches to it when it quits. Its copy was
        // whole when it went in place; it is used only while it still is.
        if (auto whole = wholeVersion(folder, entries); !whole) return std::unexpected(whole.error());
        std::optional<VersionUse> held = holdVersion(folder);
        if (!held)
          return std::unexpected(UpdateError::engine(UpdateErrorCode::installFailed,
                                                     "another program's copy of the version can't be held"));
        return held;
      }
      case Removal::failed:
        return std::unexpected(installFailed("an earlier copy of the version could not be removed", removal.value()));
    }
  }
  if (const int moved = platform::moveWithoutReplacing(tree, folder); moved != 0)
    return std::unexpected(installFailed("the new version could not be put in place", moved));
  syncFolder(root_);
  std::optional<VersionUse> held = holdVersion(folder);
  if (!held) return std::unexpected(installFailed("the new version can't be held"));
  return held;
}

std::expected<VersionFolders::Switch, UpdateError> VersionFolders::switchTo(
    const std::string& version, const std::vector<UnpackedEntry>& entries) const {
  if (!isBuildVersion(version))
    return std::unexpected(UpdateError::engine(UpdateErrorCode::installFailed, "no such version: " + version));
  const auto lock = lockInstallation();
  if (!lock) return std::unexpected(lock.error());
  const std::optional<std::string> before = current();
  if (!before) return std::unexpected(UpdateError::engine(UpdateErrorCode::installFailed, "no version is in use"));
  if (compareBuildVersions(version, *before) <= 0) {
    removeOlderVersions();
    return Switch::alreadyInUse;
  }
  const std::filesystem::path folder = root_ / version;
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return std::unexpected(UpdateError::engine(UpdateErrorCode::installFailed, "no such version: " + version));
  // The folder was whole when it went in place; it goes in use only while it still is.
  if (auto whole = wholeVersion(folder, entries); !whole) return std::unexpected(whole.error());
  const std::filesystem::path link = root_ / fmt::format("{}{}", switchPrefix, ::getpid());
  ::unlink(link.c_str());
  if (::symlink(version.c_str(), link.c_str()) != 0) return std::unexpected(installFailed("no new link"));
  const std::expected<Switch, UpdateError> switched = exchangeCurrent(link, version);
  ::unlink(link.c_str());
  if (!switched) return switched;
  syncFolder(root_);
  // The old version goes only once the new link is in place, and only when no program holds it
  // or runs from it; a later start's sweep takes it then.
  removeOlderVersions();
  return *switched;
}

std::expected<VersionFolders::Switch, UpdateError> VersionFolders::exchangeCurrent(const std::filesystem::path& link,
                                                                                   const std::string& version) const {
  const std::filesystem::path current = root_ / currentLink;
  auto atOrAbove = [&version](const std::optional<std::string>& named) {
    return named && compareBuildVersions(*named, version) >= 0;
  };
  if (::renameat2(AT_FDCWD, link.c_str(), AT_FDCWD, current.c_str(), RENAME_EXCHANGE) != 0) {
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != ENOENT)
      return std::unexpected(installFailed("the link could not be switched"));
    // A file system that cannot exchange two names: the link is read once more right before the
    // rename, which is as close as it gets.
    if (atOrAbove(this->current())) return Switch::alreadyInUse;
    if (::rename(link.c_str(), current.c_str()) != 0)
      return std::unexpected(installFailed("the link could not be switched"));
    return Switch::switched;
  }
  // `link` now names what "current" named until the exchange. A program that changed it without
  // the installation's lock (where the file system keeps none, or by hand) may have put this
  // version or a newer one in use since it was read: that stays in use.
  std::error_code error;
  const std::string was = std::filesystem::read_symlink(link, error).string();
  if (error || !isBuildVersion(was) || !atOrAbove(was)) return Switch::switched;
  if (::renameat2(AT_FDCWD, link.c_str(), AT_FDCWD, current.c_str(), RENAME_EXCHANGE) != 0)
    return std::unexpected(installFailed("version " + was + " could not be put back in use"));
  return Switch::alreadyInUse;
}

void VersionFolders::discard(const std::string& version) const {
  if (!isBuildVersion(version)) return;
  const auto lock = lockInstallation();
  if (!lock || current() == version) return;
  removeVersion(version);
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
