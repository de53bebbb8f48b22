#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace velmora::testsupport {

// Starts another process that runs `hold` and, when it answers true, keeps what it took until the
// process is ended: as another running program holds a folder of its installation. Answers the
// process once `hold` has answered true, or -1.
inline pid_t holdInAnotherProcess(const std::function<bool()>& hold) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (!hold()) ::_exit(1);
    const char held = 'h';
    if (::write(ready[1], &held, 1) != 1) ::_exit(1);
    while (true) ::pause();
  }
  ::close(ready[1]);
  char held = 0;
  const bool locked = pid > 0 && ::read(ready[0], &held, 1) == 1;
  ::close(ready[0]);
  if (!locked && pid > 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  return locked ? pid : -1;
}

// Another process that holds a lock on the folder itself until it is ended, as earlier versions of
// the program hold a folder of their installation: `how` is LOCK_SH or LOCK_EX.
inline pid_t holdFolderLock(const std::filesystem::path& folder, int how) {
  return holdInAnotherProcess([&folder, how] {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    return fd >= 0 && ::flock(fd, how) == 0;
  });
}

// Such a process, ended with the object.
class FolderLockHolder {
 public:
  FolderLockHolder(const std::filesystem::path& folder, int how) : pid_(holdFolderLock(folder, how)) {}
  explicit FolderLockHolder(const std::function<bool()>& hold) : pid_(holdInAnotherProcess(hold)) {}
  ~FolderLockHolder() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  FolderLockHolder(const FolderLockHolder&) = delete;
  FolderLockHolder& operator=(const FolderLockHolder&) = delete;

  bool holds() const { return pid_ > 0; }

 private:
  pid_t pid_;
};

}  // namespace velmora::testsupport
