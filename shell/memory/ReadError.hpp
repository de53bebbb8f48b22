#pragma once

#include <string>

namespace velmora::memory {

// A failed system call, in words: what was called and what went wrong.
struct ReadError {
  std::string call;
  std::string detail;

  std::string description() const { return call + ": " + detail; }
  bool operator==(const ReadError&) const = default;
};

// The detail of a failure reported through errno: its text, then the code.
std::string errnoDetail(int code);

}  // namespace velmora::memory
