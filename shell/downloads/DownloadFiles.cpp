/*
 * Independent checks on where a download may be stored: two ask the file system, and one looks
 * only at the characters of a name.
 */
#include "shell/downloads/DownloadFiles.hpp"

#include <sys/stat.h>
#include <unistd.h>

namespace velmora::downloads {

bool downloadFileExists(const std::filesystem::path& file) {
  struct stat attributes {};
  return ::lstat(file.c_str(), &attributes) == 0;
}

bool isPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

bool isUsableDownloadFolder(const std::filesystem::path& folder) {
  if (!folder.is_absolute()) return false;
  struct stat attributes {};
  if (::stat(folder.c_str(), &attributes) != 0 || !S_ISDIR(attributes.st_mode)) return false;
  // Creating a file in a folder takes search permission (`X_OK`) as well as write permission.
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace velmora::downloads
