#include "shell/base/RegularFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace velmora::base {

namespace {

// Closes the descriptor when the reading ends, whichever way.
struct Closing {
  int fd;
  ~Closing() {
    if (fd >= 0) ::close(fd);
  }
};

std::unexpected<RegularFileFailure> failure(RegularFileFailure::Kind kind, int error = 0) {
  return std::unexpected(RegularFileFailure{kind, error});
}

}  // namespace

std::expected<std::string, RegularFileFailure> readRegularFile(const std::filesystem::path& path) {
  using Kind = RegularFileFailure::Kind;
  const Closing fd{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW)};
  if (fd.fd < 0) {
    const int error = errno;
    if (error == ENOENT) return failure(Kind::missing);
    // O_NOFOLLOW answers ELOOP for a link in the last part of the path.
    if (error == ELOOP) return failure(Kind::notRegular);
    return failure(Kind::failed, error);
  }
  struct stat info {};
  if (::fstat(fd.fd, &info) != 0) return failure(Kind::failed, errno);
  if (!S_ISREG(info.st_mode)) return failure(Kind::notRegular);

  std::string bytes;
  // The size only hints: a file may be sparse or change while it is read.
  bytes.reserve(static_cast<std::size_t>(std::min<off_t>(info.st_size, off_t{1} << 20)));
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd.fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure(Kind::failed, errno);
    }
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace velmora::base
