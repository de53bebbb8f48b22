#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace velmora::updates {

// Where the running program is installed, and whether it can update itself there. A per-user
// installation is a folder of versions (~/.local/lib/velmora) holding one folder per version and a
// link "current" naming the one in use; the program runs from
// <root>/<version>/lib/velmora/velmora. A program run from anywhere else (the build folder, a
// system folder) or from a folder the user cannot write cannot update itself.
struct InstallPlace {
  enum class Status : std::uint8_t { installed, readOnly, notInstalled };

  Status status = Status::notInstalled;
  // The folder of versions.
  std::filesystem::path root;
  // The name of the running version's folder.
  std::string versionFolder;

  // The place of a program file (its real path), checked for the user `owner`.
  static InstallPlace of(const std::filesystem::path& program, uid_t owner);
  // The place of the running program.
  static InstallPlace ofRunningProgram();

  friend bool operator==(const InstallPlace&, const InstallPlace&) = default;
};

// The program's path inside a version folder.
inline const std::filesystem::path programInVersion = std::filesystem::path("lib") / "velmora" / "velmora";
// The link naming the version in use.
inline constexpr const char* currentLink = "current";

}  // namespace velmora::updates
