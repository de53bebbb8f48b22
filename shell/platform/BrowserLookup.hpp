#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/base/Task.hpp"

namespace velmora::platform {

// An application the desktop opens web addresses with.
struct BrowserApp {
  // Its desktop id ("org.velmora.Velmora.desktop"); empty when it has none.
  std::string id;
  // Where its desktop entry lives.
  std::string location;
  std::string displayName;
  friend bool operator==(const BrowserApp&, const BrowserApp&) = default;
};

// Why the desktop did not take a new default: an error domain and code.
struct LookupFailure {
  std::string domain;
  std::int64_t code = 0;
  friend bool operator==(const LookupFailure&, const LookupFailure&) = default;
};

// How the default-browser state asks the desktop.
class BrowserLookup {
 public:
  virtual ~BrowserLookup() = default;
  // The application that opens addresses of the scheme ("http", "https"), or none.
  virtual std::optional<BrowserApp> applicationFor(std::string_view scheme) = 0;
  // Makes this program the one that opens addresses of the scheme.
  virtual base::Task<std::optional<LookupFailure>> setDefault(std::string scheme) = 0;
};

}  // namespace velmora::platform
