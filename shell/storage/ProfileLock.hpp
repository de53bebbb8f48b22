#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "shell/platform/DirectoryFd.hpp"
#include "shell/storage/FileError.hpp"

namespace velmora {

// Why a program could not hold the profile: another program holds it, the data folder or the lock
// file in it could not be made or opened, or what stands at the lock file's name is no lock file
// this program may use.
struct ProfileRefusal {
  enum class Kind : std::uint8_t { inUse, file, lockFile };
  // What stands at the lock file's name instead of a file of the user's that the user can read and
  // write.
  enum class LockFileFault : std::uint8_t { link, folder, notAFile, otherUser, notReadWrite };
  Kind kind = Kind::file;
  FileError file;
  LockFileFault fault = LockFileFault::notAFile;

  static ProfileRefusal inUse() { return {Kind::inUse, {}}; }
  static ProfileRefusal fileError(FileError error) { return {Kind::file, std::move(error)}; }
  static ProfileRefusal lockFile(LockFileFault fault) { return {Kind::lockFile, {}, fault}; }

  // The text a log line shows.
  std::string text() const;

  friend bool operator==(const ProfileRefusal&, const ProfileRefusal&) = default;
};

// One program's hold on the data folder ("the profile") for its whole run: an exclusive lock on
// the file "velmora.lock" in the folder, taken before the database opens. Two programs started
// under different session buses (a second login, a start outside the desktop's session) do not
// find each other as one application, and both would otherwise restore and write the same
// session. The kernel drops the lock when its holder ends however it ends, so the lock a program
// that ended left behind is simply taken over. The descriptor is closed on exec, so that no
// program started from this one keeps the lock after it ends.
class ProfileLock {
 public:
  static constexpr std::string_view fileName = "velmora.lock";

  // Takes the lock in the data folder, given by its real path, without waiting. On a file system
  // that takes no locks (a home on a network disk without its lock service) the profile is used
  // all the same, as before there was a lock: the answer then holds nothing and says why.
  static std::expected<ProfileLock, ProfileRefusal> take(std::string_view folder);

  ProfileLock(ProfileLock&&) noexcept = default;
  ProfileLock& operator=(ProfileLock&&) noexcept = default;
  // Closing the file gives the lock up.
  ~ProfileLock() = default;

  // Why the profile is used without being held; none while the lock is held.
  const std::optional<FileError>& unheldBecause() const { return unheldBecause_; }

 private:
  ProfileLock(platform::DirectoryFd file, std::optional<FileError> unheldBecause)
      : file_(std::move(file)), unheldBecause_(std::move(unheldBecause)) {}

  platform::DirectoryFd file_;
  std::optional<FileError> unheldBecause_;
};

}  // namespace velmora
