#pragma once

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "shell/storage/tests/OwnMountNamespace.hpp"

namespace velmora::testing {

// A folder on a small disk of its own that is full, as a disk that filled up while the program was
// away: a memory file system holding a copy of what the folder held, filled to its last block, in
// a mount namespace of the caller's own (see enterOwnMountNamespace). Every write that needs room
// answers ENOSPC, whoever writes; reads go on. The folder itself is unchanged underneath and
// comes back as it was when the object goes. Needs the right to mount; `mounted` says whether it
// took.
class FullMount {
 public:
  explicit FullMount(const std::filesystem::path& folder) : folder_(folder) {
    if (!enterOwnMountNamespace(why_)) return;
    std::error_code error;
    const std::filesystem::path copy = folder_.string() + ".full-copy";
    std::filesystem::copy(folder_, copy, std::filesystem::copy_options::recursive, error);
    if (error) {
      why_ = "copy: " + error.message();
      return;
    }
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=16m,mode=0700") != 0) {
      why_ = std::string("tmpfs: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
    std::filesystem::copy(copy, folder_, std::filesystem::copy_options::recursive, error);
    std::filesystem::remove_all(copy);
    if (error) {
      why_ = "copy back: " + error.message();
      return;
    }
    std::ofstream filler(folder_ / ".filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }
  ~FullMount() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  FullMount(const FullMount&) = delete;
  FullMount& operator=(const FullMount&) = delete;

  bool mounted() const { return mounted_ && why_.empty(); }
  const std::string& why() const { return why_; }

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace velmora::testing
