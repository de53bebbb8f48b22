#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace velmora::testsupport {

// Starts another process that holds a lock on a folder until it is ended, as another running
// program holds a folder of its installation: `how` is LOCK_SH or LOCK_EX. Answers the process
// once it holds the lock, or -1.
inline pid_t holdFolderLock(const std::filesystem::path& folder, int how) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0 || ::flock(fd, how) != 0) ::_exit(1);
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

// Such a process, ended with the object.
class FolderLockHolder {
 public:
  FolderLockHolder(const std::filesystem::path& folder, int how) : pid_(holdFolderLock(folder, how)) {}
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
