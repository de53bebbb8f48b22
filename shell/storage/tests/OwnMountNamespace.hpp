#pragma once

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace velmora::testing {

// Gives the calling thread (and the threads and programs it starts from then on) a mount namespace
// of its own in which no mount is shared with the rest of the machine, so that a test's mounts are
// seen by nothing else and end with the process. Needs the right to mount; on failure `why` says
// which step failed.
inline bool enterOwnMountNamespace(std::string& why) {
  if (::unshare(CLONE_NEWNS) != 0) {
    why = std::string("unshare: ") + std::strerror(errno);
    return false;
  }
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    why = std::string("private mounts: ") + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace velmora::testing
