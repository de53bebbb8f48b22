#pragma once

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "shell/storage/tests/OwnMountNamespace.hpp"

namespace velmora::testing {

// A folder made read-only as a disk mounted read-only is (writes answer EROFS, whoever writes),
// seen by the calling thread and the threads and programs it starts from then on, and by nothing
// else: the mount lives in a mount namespace of the caller's own, which ends with the process.
// Needs the right to mount; `mounted` says whether it took.
class ReadOnlyMount {
 public:
  explicit ReadOnlyMount(const std::filesystem::path& folder) : folder_(folder) {
    if (!enterOwnMountNamespace(why_)) return;
    if (::mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      fail("bind");
      return;
    }
    if (::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
      fail("read-only");
      ::umount2(folder_.c_str(), MNT_DETACH);
      return;
    }
    mounted_ = true;
  }
  ~ReadOnlyMount() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  ReadOnlyMount(const ReadOnlyMount&) = delete;
  ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }

 private:
  void fail(const char* step) { why_ = std::string(step) + ": " + std::strerror(errno); }

  std::filesystem::path folder_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace velmora::testing
