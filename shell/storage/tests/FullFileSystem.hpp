#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace velmora::testing {

// While it lives, no file this process writes grows past its first byte, as on a full file system:
// the real store's writes then fail at the operating system (SQLite answers SQLITE_FULL or
// SQLITE_IOERR) while reads go on. A write past the limit fails with EFBIG rather than ending the
// process. Only for tests that run nothing else that writes files meanwhile.
class FullFileSystem {
 public:
  FullFileSystem() {
    ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &before_);
    rlimit full = before_;
    full.rlim_cur = 1;
    ::setrlimit(RLIMIT_FSIZE, &full);
  }
  ~FullFileSystem() { ::setrlimit(RLIMIT_FSIZE, &before_); }
  FullFileSystem(const FullFileSystem&) = delete;
  FullFileSystem& operator=(const FullFileSystem&) = delete;

 private:
  rlimit before_{};
};

}  // namespace velmora::testing
