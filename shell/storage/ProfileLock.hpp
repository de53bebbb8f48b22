#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "shell/platform/DirectoryFd.hpp"
#include "shell/storage/FileError.hpp"

namespace velmora {

// Why a program could not hold the profile: another program holds it, or the data folder or the
// lock file in it could not be made or opened.
struct ProfileRefusal {
  enum class Kind : std::uint8_t { inUse, file };
  Kind kind = Kind::file;
  FileError file;

  static ProfileRefusal inUse() { return {Kind::inUse, {}}; }
  static ProfileRefusal fileError(FileError error) { return {Kind::file, std::move(error)}; }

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

  // Makes the data folder when it is missing (as the database's opening does) and takes the lock
  // without waiting.
  static std::expected<ProfileLock, ProfileRefusal> take(std::string_view dataHome);

  ProfileLock(ProfileLock&&) noexcept = default;
  ProfileLock& operator=(ProfileLock&&) noexcept = default;
  // Closing the file gives the lock up.
  ~ProfileLock() = default;

 private:
  explicit ProfileLock(platform::DirectoryFd file) : file_(std::move(file)) {}

  platform::DirectoryFd file_;
};

}  // namespace velmora
