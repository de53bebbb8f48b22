#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace velmora::updates {

// A running program's hold on one version folder of its installation: the folder it runs from, or
// a version it placed and switches to when it quits. A shared lock (flock(2)) on the version's
// folder itself, held for as long as the object lives (and ended with the process, however it
// ends). Several programs hold one folder at once; a removal takes the lock exclusively without
// waiting, and leaves the folder alone when it cannot.
class VersionUse {
 public:
  // Holds `folder`; none when it is not there or is being removed.
  static std::optional<VersionUse> take(const std::filesystem::path& folder);

  VersionUse(VersionUse&& other) noexcept;
  VersionUse& operator=(VersionUse&& other) noexcept;
  VersionUse(const VersionUse&) = delete;
  VersionUse& operator=(const VersionUse&) = delete;
  ~VersionUse();

 private:
  explicit VersionUse(int fd) : fd_(fd) {}

  int fd_ = -1;
};

// How removing a version folder ended.
enum class Removal : std::uint8_t { removed, inUse, failed };

// Removes a version folder unless a program holds it (VersionUse) or runs from it (its executable
// lies inside; this process aside). The folder's lock is taken exclusively, without waiting,
// and kept until the folder is gone. A folder that is not there counts as removed.
Removal removeUnlessUsed(const std::filesystem::path& folder);

}  // namespace velmora::updates
