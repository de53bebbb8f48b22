#pragma once

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/updates/engine/UpdateError.hpp"

namespace velmora::updates {

// The limits of one update archive: more than this is refused as unsafe.
inline constexpr std::uint64_t largestUnpackedSize = 2ULL * 1024 * 1024 * 1024;
inline constexpr std::size_t mostArchiveEntries = 50000;

// The entry's path relative to the folder it unpacks into, without a leading "./"; the empty text
// for the folder itself; none for a path that is absolute, climbs with "..", or is not plain text.
std::optional<std::string> safeEntryPath(std::string_view name);

// Whether a symbolic link at `entry` (a safe entry path) pointing to `target` stays inside the
// folder: a relative target whose ".." all come first, no more of them than the link's folder is
// deep. Counting is not enough once a target climbs after a step down: the step may go through
// another link of the archive ("s" naming "."), and the climb then starts from somewhere else.
// Entries are never written through a link, so a link's folder is where its path says, and a
// target of this form can only lead to that folder's ancestors and down through links that obey
// the same rule.
bool linkStaysInside(std::string_view entry, std::string_view target);

// One entry an archive unpacked: its safe path in the folder, its kind (AE_IFDIR, AE_IFREG or
// AE_IFLNK), a file's size and a link's target.
struct UnpackedEntry {
  std::string path;
  mode_t type = 0;
  std::uint64_t size = 0;
  std::string target;
};

// Unpacks a tar archive (plain, gzip, xz or zstd) into `destination`, an empty folder of ours, and
// answers what it unpacked. Only folders, regular files and links that stay inside are accepted;
// anything else (a device, a pipe, a hard link, a path out of the folder, a link leading out)
// refuses the whole archive before it is written. Modes keep at most rwxr-xr-x: nothing
// set-user-id, nothing others can write. A disk that fills up meanwhile fails it as `noRoom`. On
// failure the caller removes the destination; nothing in it is used.
std::expected<std::vector<UnpackedEntry>, UpdateError> unpackArchive(const std::filesystem::path& archive,
                                                                     const std::filesystem::path& destination);

// Whether `folder` holds every entry as the archive had it: each present, of its kind, a file of
// its size, a link with its target (`installFailed` naming the first that is not). A folder that
// something else changed while the archive unpacked into it may lack entries or parts of them,
// and the writer quietly makes missing parent folders again; such a tree never goes in place.
std::expected<void, UpdateError> holdsEveryEntry(const std::filesystem::path& folder,
                                                 const std::vector<UnpackedEntry>& entries);

}  // namespace velmora::updates
