#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace velmora::base {

// Why a file could not be read as a regular file.
struct RegularFileFailure {
  enum class Kind {
    // Nothing is there.
    missing,
    // Something is there that is not a regular file: a named pipe, a socket, a device, a folder or
    // a symbolic link (which is never followed).
    notRegular,
    // A regular file, or a path to it, that could not be read: `error` holds the errno value.
    failed,
  };
  Kind kind;
  int error = 0;
};

// The whole content of a regular file. Opening never blocks (a named pipe put in the file's place
// would otherwise hold the caller until something writes to it) and never follows a link in the
// last part of the path.
std::expected<std::string, RegularFileFailure> readRegularFile(const std::filesystem::path& path);

}  // namespace velmora::base
