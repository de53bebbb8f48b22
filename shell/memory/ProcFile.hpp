#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "shell/platform/DirectoryFd.hpp"

namespace velmora::memory {

// One small /proc file, open. Read again in place, it gives the kernel's figures of that moment:
// opening a /proc path looks the process up afresh each time, which costs more than reading a short
// file such as statm. The file stays tied to the process it was opened for; once that ends, reading
// fails with ESRCH, even when a new process has taken its id.
class ProcFile {
 public:
  // The file open, or the errno of the failure.
  static std::expected<ProcFile, int> open(const std::filesystem::path& path);

  ProcFile() = default;

  bool isOpen() const { return fd_.valid(); }
  // The whole text as it reads now, or the errno of the failure.
  std::expected<std::string, int> read() const;

 private:
  explicit ProcFile(int fd) : fd_(fd) {}

  platform::DirectoryFd fd_;
};

// The whole of a small /proc file, opened for this one read, or the errno of the failure.
std::expected<std::string, int> readProcFile(const std::filesystem::path& path);

}  // namespace velmora::memory
