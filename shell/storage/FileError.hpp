#pragma once

#include <string>

namespace velmora {

// A failure of the file system while placing or moving the database: the error's domain (here
// always "errno") and its code.
struct FileError {
  std::string domain;
  int code = 0;

  static FileError fromErrno(int code) { return FileError{"errno", code}; }

  // "file error " followed by the domain, a blank and the code.
  std::string text() const { return "file error " + domain + " " + std::to_string(code); }

  friend bool operator==(const FileError&, const FileError&) = default;
};

}  // namespace velmora
