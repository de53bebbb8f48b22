#pragma once

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "shell/updates/engine/UpdateError.hpp"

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
// The launcher's path inside a version folder: a link to the program, which the desktop entry and
// ~/.local/bin/velmora start through "current".
inline const std::filesystem::path launcherInVersion = std::filesystem::path("bin") / "velmora";
// The core library the program loads from beside itself.
inline const std::filesystem::path coreLibraryInVersion =
    std::filesystem::path("lib") / "velmora" / "libvelmora_core.so";
// The link naming the version in use.
inline constexpr const char* currentLink = "current";

// Whether a version's tree holds what starting it needs: the program, executable, the launcher
// leading to it, and the core library beside it, the program and the library each an ELF file
// this computer runs (isExecutableOfThisMachine). `notAVelmoraTree` naming what is missing
// otherwise; such a tree never goes in use, however well it is signed.
std::expected<void, UpdateError> holdsWhatTheLauncherStarts(const std::filesystem::path& tree);

// Whether `version`'s place in the folder of versions `root` can take its folder: nothing is there,
// or a real folder (an earlier copy, which placing replaces or shares). Anything else of that name
// (a link, a pipe, a file) is not the engine's to remove, and placing would fail on it after the
// whole download: `placeTaken` saying what is there.
std::expected<void, UpdateError> versionPlaceCanTake(const std::filesystem::path& root, std::string_view version);

}  // namespace velmora::updates
