#pragma once

#include "shell/requests/LinkPrograms.hpp"

namespace velmora::requests {

// The desktop's default program for each scheme, started through GIO (never a shell line).
class DesktopLinkPrograms final : public LinkPrograms {
 public:
  std::optional<Program> programFor(const std::string& scheme) override;
};

}  // namespace velmora::requests
