#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace velmora::updates {

// A lock on a folder itself (flock(2), as flock(1) takes it in scripts), held for as long as the
// object lives and ended with the process too, however the process ends. Several programs of one
// installation coordinate with it: an exclusive lock on the folder of versions while one of them
// places, switches or removes versions; a shared lock on each version folder a program holds (it
// runs from it, or placed it and switches to it at quit), which a removal must take exclusively.
class FolderLock {
 public:
  enum class Kind : std::uint8_t { shared, exclusive };

  // Takes the lock, waiting at most `patience` while another holds it otherwise. None when the
  // folder is not there, when it is still locked after that (errno is EWOULDBLOCK then), or when
  // its file system keeps no such locks (see locksUnsupported).
  static std::optional<FolderLock> take(const std::filesystem::path& folder, Kind kind,
                                        std::chrono::milliseconds patience = {});
  // A lock that holds nothing, for a folder whose file system keeps no locks: what it stands for
  // is then kept only by the checks that do not rest on locks (where programs run from).
  static FolderLock unkept() { return FolderLock(-1); }
  // Whether the lock is held (not unkept).
  bool kept() const { return fd_ >= 0; }

  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

 private:
  explicit FolderLock(int fd) : fd_(fd) {}

  int fd_ = -1;
};

// Whether a failed FolderLock::take's errno says that the folder's file system keeps no locks of
// that kind: a network file system emulates them with byte-range locks, and an exclusive one needs
// a folder open for writing, which a folder never is. There is nothing to coordinate with then.
bool locksUnsupported(int error);

}  // namespace velmora::updates
