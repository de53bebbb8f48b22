#pragma once

#include <chrono>

namespace velmora::pages {

// The engine drops a secure page load as a cancelled operation when the load joins the connection
// the engine opened ahead of it and that connection is refused for its certificate; the load on a
// connection of its own is refused with the certificate's error. How often the two meet depends on
// how busy the machine is, and a busy machine can drop the same load several times in a row: the
// address is opened again up to this many times before the load fails as a secure connection
// failure, which would show the general error page in place of the certificate's.
inline constexpr int droppedSecureLoadReopenings = 5;

// The pause before opening a dropped load again, after it was opened again `reopened` times: none
// for the first, then growing (0.2, 0.4, 0.8, 1.6 seconds), so that a busy machine gets time to
// catch up.
constexpr std::chrono::milliseconds reopeningPause(int reopened) {
  if (reopened <= 0) return std::chrono::milliseconds(0);
  const int doublings = reopened > 5 ? 4 : reopened - 1;
  return std::chrono::milliseconds(200 << doublings);
}

}  // namespace velmora::pages
