/*
 * Works out where a browser window and its parts lie and which window a link goes to, from the
 * arguments alone. `fitFrame` tries the screens in order through `intersects` and `constrain`, and
 * centres the frame on one screen only when none is touched.
 */
#include "shell/window/WindowGeometry.hpp"

#include <algorithm>
#include <cmath>

namespace velmora::window {
namespace {

// The comparisons are strict, so frames that merely share an edge do not touch: one ending at x
// 1920 misses a screen that starts at 1920. A frame without width or height touches nothing.
bool intersects(const kit::Rect& a, const kit::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height && a.width > 0 &&
         a.height > 0 && b.width > 0 && b.height > 0;
}

// Moves the frame onto the screen's visible frame, shrinking it only where it is larger, as a window
// that is put on a screen would be.
kit::Rect constrain(kit::Rect frame, const kit::Rect& visible) {
  frame.width = std::min(frame.width, visible.width);
  frame.height = std::min(frame.height, visible.height);
  // The size is cut first so that the upper bound cannot fall below the lower one, which
  // `std::clamp` requires.
  frame.x = std::clamp(frame.x, visible.x, visible.x + visible.width - frame.width);
  frame.y = std::clamp(frame.y, visible.y, visible.y + visible.height - frame.height);
  return frame;
}

}  // namespace

double sidebarLeading(SidebarState sidebar) { return sidebar == SidebarState::hidden ? -kSidebarWidth : 0; }

double pageAreaTop(SidebarState sidebar, FindBarState findBar) {
  return (sidebar == SidebarState::hidden ? kTopBarHeight : 0) + (findBar == FindBarState::shown ? kFindBarHeight : 0);
}

kit::Rect fitFrame(kit::Rect frame, std::span<const Screen> screens, std::optional<std::size_t> mainScreen) {
  for (const auto& screen : screens) {
    // Touching is judged by the whole screen, but the result is held to its visible part.
    if (intersects(screen.frame, frame)) return constrain(frame, screen.visible);
  }
  if (screens.empty()) return frame;
  // A main screen index past the end counts as none.
  const Screen& screen = mainScreen && *mainScreen < screens.size() ? screens[*mainScreen] : screens.front();
  const kit::Rect& v = screen.visible;
  const double width = std::min(frame.width, v.width);
  const double height = std::min(frame.height, v.height);
  // A 1440 by 900 frame on a visible 1920 by 1080 area at 0, 0 lands at 240, 90.
  return {std::round(v.x + (v.width - width) / 2), std::round(v.y + (v.height - height) / 2), width, height};
}

std::optional<std::size_t> preferredWindow(std::optional<std::size_t> front, std::span<const bool> minimized) {
  // An index past the end is treated as no front window.
  if (front && *front < minimized.size()) return front;
  if (minimized.empty()) return std::nullopt;
  const auto firstMinimized = std::find(minimized.begin(), minimized.end(), true);
  if (firstMinimized != minimized.end()) return static_cast<std::size_t>(firstMinimized - minimized.begin());
  return 0;
}

}  // namespace velmora::window
