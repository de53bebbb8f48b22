#pragma once

#include <expected>
#include <filesystem>

#include "shell/platform/FolderBookmarks.hpp"

namespace velmora::platform {

// The user's Downloads folder (the desktop's own setting, else ~/Downloads), symbolic links
// resolved.
std::filesystem::path userDownloadsFolder();

// The path made standard: no "." or "..", no trailing separator; links are not followed.
std::filesystem::path standardPath(const std::filesystem::path& path);

// The path with symbolic links resolved as far as it exists, then made standard (no "." or "..",
// no trailing separator).
std::filesystem::path resolvedPath(const std::filesystem::path& path);

enum class FolderCheck { exists, writable };

// Nothing when the path is absolute and an item exists there that is a folder (links followed)
// and, when asked, can be written to; else the GIO error that says why.
std::expected<void, FolderError> checkFolder(const std::filesystem::path& folder, FolderCheck check);

}  // namespace velmora::platform
