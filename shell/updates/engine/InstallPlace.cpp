/*
 * Works out from a program file's path whether it is the installed version in use, and checks a
 * new version's tree and its place in the folder of versions. InstallPlace::of() starts from a
 * result that says not installed and fills it in only after the path, the link and the owner have
 * passed, so an early return there means no update is possible. The other two checks return an
 * error naming the first thing wrong. All of this only reads the file system.
 */
#include "shell/updates/engine/InstallPlace.hpp"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shell/platform/ProgramFolder.hpp"
#include "shell/updates/engine/MachineExecutable.hpp"
#include "shell/updates/engine/VersionOrder.hpp"

namespace velmora::updates {

InstallPlace InstallPlace::of(const std::filesystem::path& program, uid_t owner) {
  InstallPlace place;
  if (!program.is_absolute()) return place;
  // <root>/<version>/lib/velmora/velmora
  const std::filesystem::path version = program.parent_path().parent_path().parent_path();
  if (version.empty() || version == version.root_path()) return place;
  // Going up three folders says nothing about their names, so the path is rebuilt and compared:
  // /opt/1.2/usr/bin/velmora gives /opt/1.2 as the version and stops here.
  if (version / programInVersion != program) return place;
  const std::string name = version.filename().string();
  if (!isBuildVersion(name)) return place;
  const std::filesystem::path root = version.parent_path();
  std::error_code error;
  const std::filesystem::path current = std::filesystem::read_symlink(root / currentLink, error);
  // The link must hold the bare folder name. An absolute target doesn't count, and a program still
  // running from a version that is no longer current comes out as not installed.
  if (error || current != std::filesystem::path(name)) return place;
  struct stat info {};
  if (::lstat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != owner) return place;
  place.root = root;
  place.versionFolder = name;
  struct statvfs volume {};
  // A failed statvfs() doesn't count as read-only; access() then decides alone.
  const bool readOnlyVolume = ::statvfs(root.c_str(), &volume) == 0 && (volume.f_flag & ST_RDONLY) != 0;
  place.status = readOnlyVolume || ::access(root.c_str(), W_OK) != 0 ? Status::readOnly : Status::installed;
  return place;
}

std::expected<void, UpdateError> holdsWhatTheLauncherStarts(const std::filesystem::path& tree) {
  auto lacks = [](std::string what) {
    return std::unexpected(UpdateError::engine(UpdateErrorCode::notAVelmoraTree, "the new version " + what));
  };
  struct stat program {};
  // lstat() doesn't follow links, so a link in the program's place is refused even when it leads
  // to a good file.
  if (::lstat((tree / programInVersion).c_str(), &program) != 0 || !S_ISREG(program.st_mode))
    return lacks("holds no program");
  if ((program.st_mode & S_IXUSR) == 0) return lacks("holds a program that can't be run");
  // A signed release may still be faulty: its program or library empty, cut short or built for
  // another processor would only fail at the next start, with the old version gone.
  if (!isExecutableOfThisMachine(tree / programInVersion, ExecutableKind::program))
    return lacks("holds no program this computer runs");
  // The launcher is a link inside the tree (the unpacking lets no link lead out of it); it must
  // come to the program itself.
  struct stat launched {};
  // stat() follows the link, and equal device and inode numbers show that it ends at the very file
  // checked above; a separate copy would differ.
  if (::stat((tree / launcherInVersion).c_str(), &launched) != 0 || launched.st_dev != program.st_dev ||
      launched.st_ino != program.st_ino)
    return lacks("has no launcher that starts its program");
  struct stat core {};
  if (::lstat((tree / coreLibraryInVersion).c_str(), &core) != 0 || !S_ISREG(core.st_mode))
    return lacks("holds no core library beside its program");
  if (!isExecutableOfThisMachine(tree / coreLibraryInVersion, ExecutableKind::library))
    return lacks("holds no core library this computer loads");
  return {};
}

std::expected<void, UpdateError> versionPlaceCanTake(const std::filesystem::path& root, std::string_view version) {
  const std::string name(version);
  struct stat info {};
  if (::lstat((root / name).c_str(), &info) != 0) {
    // Only ENOENT shows that the place is free. After another error, such as EACCES, what is there
    // stays unknown, so the place is refused.
    if (errno == ENOENT) return {};
    return std::unexpected(UpdateError::engine(
        UpdateErrorCode::placeTaken, "the place of version " + name + " can't be looked at: " + std::strerror(errno)));
  }
  const char* what = nullptr;
  switch (info.st_mode & S_IFMT) {
    // The mode is that of the name itself, so a link to a folder falls under the link case, not
    // this one.
    case S_IFDIR:
      return {};
    case S_IFLNK:
      what = "a symbolic link";
      break;
    case S_IFIFO:
      what = "a named pipe";
      break;
    case S_IFREG:
      what = "a file";
      break;
    case S_IFSOCK:
      what = "a socket";
      break;
    default:
      what = "a device";
      break;
  }
  return std::unexpected(UpdateError::engine(
      UpdateErrorCode::placeTaken, "the place of version " + name + " holds " + what + ", not a version folder"));
}

InstallPlace InstallPlace::ofRunningProgram() {
  const std::optional<std::filesystem::path> folder = platform::programFolder();
  if (!folder) return {};
  // Passes the effective user, so a folder of versions that belongs to someone else comes out as
  // not installed.
  return of(*folder / "velmora", ::geteuid());
}

}  // namespace velmora::updates
