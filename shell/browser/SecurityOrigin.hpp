#pragma once

#include <cstdint>
#include <string>

namespace velmora::browser {

// The protocol, host and port of the frame that asked for something (port 0: the scheme's default).
struct SecurityOrigin {
  std::string scheme;
  std::string host;
  std::int64_t port = 0;
  friend bool operator==(const SecurityOrigin&, const SecurityOrigin&) = default;
};

}  // namespace velmora::browser
