#pragma once

#include <filesystem>
#include <string_view>

namespace velmora::downloads {

// Whether anything exists at the path, without following a final symbolic link: a file, a folder
// or a dangling link all count.
bool downloadFileExists(const std::filesystem::path& file);

// Whether a name may be joined onto the downloads folder as one file name: not empty, no "/" and
// no NUL, not "." or "..".
bool isPlainFileName(std::string_view name);

// Whether downloads can be written into the folder: an absolute path to an existing folder (links
// followed) that this process may write to.
bool isUsableDownloadFolder(const std::filesystem::path& folder);

}  // namespace velmora::downloads
