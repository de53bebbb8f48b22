#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

namespace velmora_core::import {

// Import files are read whole and refused above 64 MiB.
inline constexpr std::uint64_t readLimit = 64ull * 1024 * 1024;

// The kinds of I/O failure that reading a file can meet.
enum class IoKind {
  notFound,
  permissionDenied,
  notADirectory,
  isADirectory,
  readOnlyFilesystem,
  invalidInput,
  invalidData,
  timedOut,
  fileTooLarge,
  invalidFilename,
  interrupted,
  unexpectedEof,
  outOfMemory,
  tooManyOpenFiles,
  inputOutput,
  filesystemLoop,
  notARegularFile,
  other,
  uncategorized,
};

// A short lower-case text, used as the `reason` of a NotReadable error.
std::string_view description(IoKind kind);

// The kind of an operating-system error number.
IoKind io_kind(int errorNumber);

struct ReadError {
  // The file, or a folder on its path, does not exist.
  struct Missing {
    friend bool operator==(const Missing&, const Missing&) = default;
  };
  struct Io {
    IoKind kind;
    friend bool operator==(const Io&, const Io&) = default;
  };
  // More than 64 MiB.
  struct TooLarge {
    friend bool operator==(const TooLarge&, const TooLarge&) = default;
  };
  std::variant<Missing, Io, TooLarge> value;
  friend bool operator==(const ReadError&, const ReadError&) = default;

  static ReadError from(IoKind kind);
};

// The whole content of a regular file, at most 64 MiB of it, read into one buffer sized from
// the file's metadata.
std::expected<std::string, ReadError> read_limited(const std::string& path);

// How the import operations read their files; tests hand in failures the machine cannot make.
using ReadFile = std::function<std::expected<std::string, ReadError>(const std::string& path)>;

// A file name joined to a folder path with one separator.
std::string join_path(std::string_view folder, std::string_view name);

}  // namespace velmora_core::import
