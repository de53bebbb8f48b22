#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

#include "shell/updates/engine/FolderLock.hpp"

namespace velmora::updates {

// A running program's hold on one version folder of its installation: the folder it runs from, or
// a version it placed and switches to when it quits. A shared FolderLock (on the folder's lock file
// and on the folder itself, as earlier versions hold it); several programs hold one folder at once,
// and a removal takes the lock exclusively without waiting and leaves the folder alone when it
// cannot.
using VersionUse = FolderLock;

// Holds `folder`; none when it is not there or is being removed. Where its file system keeps no
// locks, an unkept hold: nothing but the running-program check keeps the folder then.
std::optional<VersionUse> holdVersion(const std::filesystem::path& folder);

// How removing a version folder ended.
enum class Removal : std::uint8_t { removed, inUse, failed };

// Removes a version folder unless a program holds it (VersionUse) or runs from it (its executable
// lies inside; this process aside). The folder's lock is taken exclusively, without waiting,
// and kept until the folder is gone. A folder that is not there counts as removed. `error` says
// why a removal failed.
Removal removeUnlessUsed(const std::filesystem::path& folder, std::error_code& error);

}  // namespace velmora::updates
