#include "shell/memory/ProcFile.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace velmora::memory {

std::expected<ProcFile, int> ProcFile::open(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(errno);
  return ProcFile(fd);
}

std::expected<std::string, int> ProcFile::read() const {
  if (!fd_.valid()) return std::unexpected(EBADF);
  std::string text;
  std::array<char, 4096> buffer{};
  // Read from the start each time: the kernel writes the text afresh for a read at offset zero.
  off_t offset = 0;
  for (;;) {
    const ssize_t got = ::pread(fd_.get(), buffer.data(), buffer.size(), offset);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(errno);
    }
    text.append(buffer.data(), static_cast<std::size_t>(got));
    // The kernel hands over a /proc text whole when it fits: a short read is its end, and asking
    // again would only cost another call.
    if (static_cast<std::size_t>(got) < buffer.size()) break;
    offset += got;
  }
  return text;
}

std::expected<std::string, int> readProcFile(const std::filesystem::path& path) {
  auto file = ProcFile::open(path);
  if (!file) return std::unexpected(file.error());
  return file->read();
}

}  // namespace velmora::memory
