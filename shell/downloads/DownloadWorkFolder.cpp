/*
 * Gives one download a randomly named folder and clears it away afterwards. make() creates the
 * folder, opens it and locks it; from then on the size check, the move and the removal work
 * relative to the open descriptors of the destination and the folder, not by looking up the full
 * path again. remove() runs from the destructor and from move assignment. sweepStale() tries the
 * same lock to tell abandoned folders from those in use.
 */
#include "shell/downloads/DownloadWorkFolder.hpp"

#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>

#include <cerrno>

namespace velmora::downloads {

namespace {

constexpr int folderAttempts = 16;

// Each byte picks a character by its remainder modulo 62: byte 65 gives index 3, the letter d.
std::string randomSuffix() {
  static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[8] = {};
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // The kernel's pool is always there on the systems we run on; a weak name only risks a retry.
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(::random());
  }
  std::string suffix;
  for (const unsigned char byte : bytes) suffix += letters[byte % letters.size()];
  return suffix;
}

// Opens the entry as a folder of ours: not a link, owned by this user and closed to everyone else.
platform::DirectoryFd openOwnFolder(int parent, const std::string& name) {
  platform::DirectoryFd fd(::openat(parent, name.c_str(), platform::noFollowFolderFlags));
  if (!fd.valid()) return fd;
  struct stat info {};
  // Mode 0700 passes, since 0700 & 077 is 0; 0755 leaves 055 and is refused. errno is set because
  // make() reads it after an invalid descriptor.
  if (::fstat(fd.get(), &info) != 0 || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
    errno = EPERM;
    return {};
  }
  return fd;
}

}  // namespace

std::expected<DownloadWorkFolder, int> DownloadWorkFolder::make(const std::filesystem::path& destination) {
  platform::DirectoryFd destinationFd(::open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!destinationFd.valid()) return std::unexpected(errno);
  for (int attempt = 0; attempt < folderAttempts; ++attempt) {
    std::string name = std::string(namePrefix) + randomSuffix();
    if (::mkdirat(destinationFd.get(), name.c_str(), 0700) != 0) {
      // Only a name clash is worth another suffix; other errors would meet the next attempt too.
      if (errno == EEXIST) continue;
      return std::unexpected(errno);
    }
    platform::DirectoryFd fd = openOwnFolder(destinationFd.get(), name);
    // Held for the folder's life; a sweep takes only folders whose lock it gets.
    if (!fd.valid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
      // Saved first, since unlinkat() may overwrite errno. The folder is still empty here, so
      // AT_REMOVEDIR is enough.
      const int error = errno;
      if (fd.valid()) ::unlinkat(destinationFd.get(), name.c_str(), AT_REMOVEDIR);
      return std::unexpected(error);
    }
    return DownloadWorkFolder(destination, std::move(destinationFd), std::move(name), std::move(fd));
  }
  return std::unexpected(EEXIST);
}

DownloadWorkFolder::DownloadWorkFolder(std::filesystem::path destination, platform::DirectoryFd destinationFd,
                                       std::string name, platform::DirectoryFd fd)
    : destination_(std::move(destination)),
      destinationFd_(std::move(destinationFd)),
      name_(std::move(name)),
      fd_(std::move(fd)) {}

DownloadWorkFolder& DownloadWorkFolder::operator=(DownloadWorkFolder&& other) noexcept {
  if (this != &other) {
    // The folder held so far must go before its name and descriptors are overwritten, or it would
    // stay on disk with nothing left to remove it.
    remove();
    destination_ = std::move(other.destination_);
    destinationFd_ = std::move(other.destinationFd_);
    name_ = std::move(other.name_);
    fd_ = std::move(other.fd_);
  }
  return *this;
}

DownloadWorkFolder::~DownloadWorkFolder() { remove(); }

void DownloadWorkFolder::remove() {
  if (!fd_.valid() || !destinationFd_.valid()) return;
  // Only the folder we made and hold: should its name now lead elsewhere, that is left alone.
  struct stat held {};
  struct stat named {};
  // Device and inode together identify a folder, so the name must still lead to the very one that
  // fd_ has open.
  if (::fstat(fd_.get(), &held) == 0 &&
      ::fstatat(destinationFd_.get(), name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && held.st_dev == named.st_dev &&
      held.st_ino == named.st_ino) {
    (void)platform::removeEntry(destinationFd_.get(), name_);
  }
  // The descriptor carries the lock, so it is let go only after the removal. With both reset, a
  // later call returns at the top.
  fd_.reset();
  destinationFd_.reset();
}

std::filesystem::path DownloadWorkFolder::file() const { return destination_ / name_ / std::string(fileName); }

std::optional<std::uint64_t> DownloadWorkFolder::writtenSize() const {
  struct stat info {};
  // A link or a folder under the name counts as no file, while an empty plain file gives 0.
  // DownloadSaver::finished() treats none as a failure.
  if (!fd_.valid() || ::fstatat(fd_.get(), std::string(fileName).c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(info.st_mode)) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(info.st_size);
}

int DownloadWorkFolder::moveTo(const std::string& name, platform::NoReplaceMove first) const {
  if (!fd_.valid()) return EBADF;
  return platform::moveWithoutReplacing(fd_.get(), std::string(fileName).c_str(), destinationFd_.get(), name.c_str(),
                                        first);
}

int DownloadWorkFolder::sweepStale(const std::filesystem::path& destination) {
  platform::DirectoryFd destinationFd(::open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!destinationFd.valid()) return 0;
  const auto names = platform::entryNames(destinationFd.get());
  if (!names) return 0;
  int swept = 0;
  for (const std::string& name : *names) {
    if (!name.starts_with(namePrefix)) continue;
    // A link or someone else's folder under our prefix is not ours to remove.
    const platform::DirectoryFd fd = openOwnFolder(destinationFd.get(), name);
    // A flock belongs to one opening of the folder, so this fails even for a folder locked by a
    // download in this same process. When it succeeds, fd keeps the lock until the entry has been
    // removed.
    if (!fd.valid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    if (platform::removeEntry(destinationFd.get(), name)) ++swept;
  }
  return swept;
}

}  // namespace velmora::downloads
