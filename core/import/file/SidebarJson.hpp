#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>

#include "core/import/file/SidebarFile.hpp"

namespace velmora_import::file {

struct FileError {
  struct NotASidebarFile {
    friend bool operator==(const NotASidebarFile&, const NotASidebarFile&) = default;
  };
  struct NewerVersion {
    std::uint64_t version;
    friend bool operator==(const NewerVersion&, const NewerVersion&) = default;
  };
  struct NotWritten {
    friend bool operator==(const NotWritten&, const NotWritten&) = default;
  };
  std::variant<NotASidebarFile, NewerVersion, NotWritten> value;
  friend bool operator==(const FileError&, const FileError&) = default;
};

// The file's bytes: one UTF-8 JSON object with two spaces of indentation and nothing after the
// final "}". Fails only when the writer does (a text that is not UTF-8).
std::expected<std::string, FileError> to_json(const SidebarFile& file);

// Reads a whole sidebar file strictly: exact member names, no repeats of known members, whole
// numbers of the members' widths, null only for optional texts, nesting at most 127 deep.
std::expected<SidebarFile, FileError> from_json(std::string_view bytes);

}  // namespace velmora_import::file
