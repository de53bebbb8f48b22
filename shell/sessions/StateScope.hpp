#pragma once

#include <cstdint>

namespace velmora::sessions {

// Which tabs of a window record get a freshly computed page state; the others tell the store to
// keep the state it has.
enum class StateScope : std::uint8_t {
  // Tabs whose page state changed since the last write.
  changed,
  // Those, and every awake tab that has a page.
  changedOrLive,
  // Every tab; an awake page that gives no state is cleared, and file addresses are kept.
  every,
};

}  // namespace velmora::sessions
