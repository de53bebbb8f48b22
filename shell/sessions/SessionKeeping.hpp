#pragma once

#include <cstdint>

namespace velmora::sessions {

// The "When Velmora opens" choice as the session keeper sees it: sessions are read, kept and
// written only for `lastTabs`.
enum class SessionKeeping : std::uint8_t { lastTabs, newWindow };

}  // namespace velmora::sessions
