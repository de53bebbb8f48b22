/*
 * Reads a whole regular file into memory under a fixed size limit and turns failures into typed
 * errors. read_limited checks the path, opens it, examines the open descriptor and then reads
 * until the end shows or the limit is passed. Operating-system error numbers pass through io_kind
 * and then ReadError::from, which decides whether the file counts as missing.
 */
#include "core/import/operations/ReadLimited.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace velmora_core::import {

namespace {

// Owns the descriptor, so every return of read_limited closes it. A copy would close the same
// number twice, the second time perhaps for a file opened meanwhile.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Takes the number by value: errno is read before Descriptor's destructor calls close, which may
// change it.
std::unexpected<ReadError> failure(int errorNumber) { return std::unexpected(ReadError::from(io_kind(errorNumber))); }

}  // namespace

// There is no default, so a compiler can warn about a new kind without a text. uncategorized
// leaves the switch and takes the last return.
std::string_view description(IoKind kind) {
  switch (kind) {
    case IoKind::notFound:
      return "entity not found";
    case IoKind::permissionDenied:
      return "permission denied";
    case IoKind::notADirectory:
      return "not a directory";
    case IoKind::isADirectory:
      return "is a directory";
    case IoKind::readOnlyFilesystem:
      return "read-only filesystem or storage medium";
    case IoKind::invalidInput:
      return "invalid input parameter";
    case IoKind::invalidData:
      return "invalid data";
    case IoKind::timedOut:
      return "timed out";
    case IoKind::fileTooLarge:
      return "file too large";
    case IoKind::invalidFilename:
      return "invalid filename";
    case IoKind::interrupted:
      return "operation interrupted";
    case IoKind::unexpectedEof:
      return "unexpected end of file";
    case IoKind::outOfMemory:
      return "out of memory";
    case IoKind::tooManyOpenFiles:
      return "too many open files";
    case IoKind::inputOutput:
      return "input/output error";
    case IoKind::filesystemLoop:
      return "filesystem loop or indirection limit";
    case IoKind::notARegularFile:
      return "not a regular file";
    case IoKind::other:
      return "other error";
    case IoKind::uncategorized:
      break;
  }
  return "uncategorized error";
}

IoKind io_kind(int errorNumber) {
  switch (errorNumber) {
    case ENOENT:
      return IoKind::notFound;
    case EACCES:
    case EPERM:
      return IoKind::permissionDenied;
    case ENOTDIR:
      return IoKind::notADirectory;
    case EISDIR:
      return IoKind::isADirectory;
    case EROFS:
      return IoKind::readOnlyFilesystem;
    case EINVAL:
      return IoKind::invalidInput;
    case ETIMEDOUT:
      return IoKind::timedOut;
    // These become Io{fileTooLarge}, which is distinct from ReadError::TooLarge, the answer for
    // this program's own limit.
    case EFBIG:
    case EOVERFLOW:
      return IoKind::fileTooLarge;
    case ENAMETOOLONG:
      return IoKind::invalidFilename;
    case EINTR:
      return IoKind::interrupted;
    case ENOMEM:
      return IoKind::outOfMemory;
    case EMFILE:
    case ENFILE:
      return IoKind::tooManyOpenFiles;
    case EIO:
      return IoKind::inputOutput;
    case ELOOP:
      return IoKind::filesystemLoop;
    default:
      return IoKind::uncategorized;
  }
}

ReadError ReadError::from(IoKind kind) {
  // When a part of the path is not a folder, the file cannot exist there, so this counts as
  // missing too.
  if (kind == IoKind::notFound || kind == IoKind::notADirectory) return ReadError{Missing{}};
  return ReadError{Io{kind}};
}

std::expected<std::string, ReadError> read_limited(const std::string& path) {
  // A path with a NUL byte would name another file than the one given.
  if (path.find('\0') != std::string::npos) return std::unexpected(ReadError::from(IoKind::invalidInput));
  // Not blocking on open: a named pipe given as the file must not hold the import forever.
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) return failure(errno);
  struct stat info {};
  // Asks about the open descriptor, not the path, so the checks and the reading concern the same
  // file even if the path is replaced meanwhile.
  if (::fstat(fd.get(), &info) != 0) return failure(errno);
  if (S_ISDIR(info.st_mode)) return std::unexpected(ReadError::from(IoKind::isADirectory));
  if (!S_ISREG(info.st_mode)) return std::unexpected(ReadError::from(IoKind::notARegularFile));
  const auto size = static_cast<std::uint64_t>(info.st_size);
  // Exactly readLimit bytes still pass; a larger size is refused before any buffer is allocated.
  if (size > readLimit) return std::unexpected(ReadError{ReadError::TooLarge{}});

  // Sized from the metadata with one byte more, so the end shows without growing the buffer; a
  // file that grows meanwhile is read on, up to one byte past the limit.
  // The buffer is not cleared first: every byte kept is one read from the file.
  std::string bytes;
  // Both live outside the callback: filled carries the position from one round to the next, and
  // failed brings the error out, since the callback can return only a length.
  std::size_t filled = 0;
  int failed = 0;
  // The returned length becomes the string's size, so it must cover only bytes already written.
  // When the buffer grows, the earlier content is kept and reading goes on behind it.
  const auto readInto = [&](char* data, std::size_t capacity) -> std::size_t {
    for (;;) {
      if (filled == capacity) return filled;
      const ssize_t n = ::read(fd.get(), data + filled, capacity - filled);
      if (n < 0) {
        if (errno == EINTR) continue;
        failed = errno;
        return filled;
      }
      if (n == 0) return filled;
      filled += static_cast<std::size_t>(n);
    }
  };
  std::size_t capacity = static_cast<std::size_t>(size) + 1;
  for (;;) {
    bytes.resize_and_overwrite(capacity, readInto);
    if (failed != 0) return failure(failed);
    // A buffer left partly empty means read reported the end: a 100-byte file gets 101 bytes of
    // room and ends with 100 filled. A full buffer may have more to come.
    if (filled < capacity || filled > readLimit) break;
    // If the metadata says 0 but data comes, the capacity goes 1, 4096, 8192 and so on, never past
    // readLimit + 1. That one extra byte is what shows a file to be too large.
    capacity = std::min<std::size_t>(readLimit + 1, std::max<std::size_t>(filled * 2, 4096));
  }
  if (filled > readLimit) return std::unexpected(ReadError{ReadError::TooLarge{}});
  return bytes;
}

std::string join_path(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // An empty folder gives the bare name, not a path from the root; "/a" and "/a/" both give "/a/b"
  // for "b".
  if (!path.empty() && !path.ends_with('/')) path += '/';
  path += name;
  return path;
}

}  // namespace velmora_core::import
