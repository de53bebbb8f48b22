#include "shell/downloads/DownloadFiles.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

Creation createExclusively(const std::filesystem::path& file) {
  // O_EXCL with O_CREAT refuses any existing entry, symbolic links included, dangling or not.
  const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (descriptor < 0) return errno == EEXIST || errno == ELOOP ? Creation::taken : Creation::failed;
  ::close(descriptor);
  return Creation::created;
}

void removePlainFile(const std::filesystem::path& file) {
  struct stat attributes {};
  if (::lstat(file.c_str(), &attributes) != 0 || !S_ISREG(attributes.st_mode)) return;
  ::unlink(file.c_str());
}

}  // namespace velmora::downloads
