#pragma once

#include <cstddef>
#include <string>

namespace velmora_import::json {

// A failure of the JSON reader: where it happened and whether the bytes were well-formed JSON
// that did not fit the expected records (a shape failure) or not JSON at all.
struct Failure {
  enum class Kind { notJson, shape };
  Kind kind{Kind::notJson};
  std::size_t line{1};  // counted from 1
  std::size_t column{1};
  friend bool operator==(const Failure&, const Failure&) = default;
};

// "not JSON (line L, column C)" or "unexpected shape (line L, column C)".
std::string error_text(const Failure& failure);

}  // namespace velmora_import::json
