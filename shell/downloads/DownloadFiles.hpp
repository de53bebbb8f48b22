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

enum class Creation { created, taken, failed };

// Creates an empty file at the path, only when nothing exists there yet: an existing file or a
// symbolic link (even a dangling one) is never opened or written through.
Creation createExclusively(const std::filesystem::path& file);

// Removes the file when it is still a plain file (not a link or folder); errors are ignored.
void removePlainFile(const std::filesystem::path& file);

}  // namespace velmora::downloads
