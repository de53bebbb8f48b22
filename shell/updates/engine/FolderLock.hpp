#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace velmora::updates {

// The file inside a folder whose lock stands for the folder's.
inline constexpr const char* lockFileName = ".lock";

// A lock on a folder, held for as long as the object lives and ended with the process too, however
// the process ends. Several programs of one installation coordinate with it: an exclusive lock on
// the folder of versions while one of them places, switches or removes versions; a shared lock on
// each version folder a program holds (it runs from it, or placed it and switches to it at quit),
// which a removal must take exclusively.
//
// It is two locks of flock(2), as flock(1) takes them in scripts: one on the lock file inside the
// folder (lockFileName), opened for writing, and one on the folder itself. A network file system
// keeps locks by byte ranges and grants an exclusive one only on a file open for writing, which a
// folder never is: there the lock file's lock is the one that counts. Earlier versions of the
// program lock the folder alone, and still do while they run beside this one: the folder's lock
// keeps them and is kept by them wherever the file system grants it.
class FolderLock {
 public:
  enum class Kind : std::uint8_t { shared, exclusive };
  // Whether taking the lock makes the lock file when the folder has none yet. Making it changes
  // the folder, which a look at how long a folder has stood unchanged must not see.
  enum class LockFile : std::uint8_t { madeWhenMissing, onlyWhenThere };

  // Takes the lock, waiting at most `patience` while another holds it otherwise. None when the
  // folder is not there, when it is still locked after that (errno is EWOULDBLOCK then), when its
  // file system keeps no such locks (see locksUnsupported), or when no lock that counts can be had
  // (the folder has no lock file, and its own lock is refused: errno is EBADF for an exclusive one
  // on a network file system).
  static std::optional<FolderLock> take(const std::filesystem::path& folder, Kind kind,
                                        std::chrono::milliseconds patience = {},
                                        LockFile lockFile = LockFile::madeWhenMissing);
  // A lock that holds nothing, for a folder whose file system keeps no locks: what it stands for
  // is then kept only by the checks that do not rest on locks (where programs run from).
  static FolderLock unkept() { return FolderLock(-1, -1); }
  // Whether the lock is held (not unkept).
  bool kept() const { return folder_ >= 0; }

  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

 private:
  FolderLock(int folder, int file) : folder_(folder), file_(file) {}
  void release();

  int folder_ = -1;
  // The lock file; -1 where none could be made (a folder this user may not write).
  int file_ = -1;
};

// Whether a failed FolderLock::take's errno says that the folder's file system keeps no locks at
// all: there is nothing to coordinate with then. A refusal of one kind of lock on one kind of
// descriptor (EBADF) is not such an answer.
bool locksUnsupported(int error);

}  // namespace velmora::updates
