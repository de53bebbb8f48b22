/*
 * Turns the core's restored windows into the windows to open at launch, and brings saved sizes
 * into a usable range.
 */
#include "shell/sessions/FirstWindows.hpp"

#include <algorithm>
#include <cmath>

namespace velmora::sessions {

namespace {

// No screen is wider or taller than this; a larger saved size is a damaged record.
constexpr double largestSide = 16384;

int heldSide(double saved, int minimum) {
  return static_cast<int>(std::lround(std::clamp(saved, static_cast<double>(minimum), largestSide)));
}

}  // namespace

WindowSize restoredWindowSize(double width, double height) {
  // Must come before the rounding: std::clamp lets a NaN through, and std::lround has no defined
  // result for it.
  if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0) return newWindowSize;
  return {heldSide(width, minimumWindowSize.width), heldSide(height, minimumWindowSize.height)};
}

std::vector<FirstWindow> firstWindows(const std::vector<velmora_interface::RestoredWindow>& restored) {
  if (restored.empty()) return {FirstWindow{std::nullopt, FollowUp::given, std::nullopt, newWindowSize}};
  std::vector<FirstWindow> windows;
  windows.reserve(restored.size());
  // The test reads the index before lowering it, so the unsigned count stops at zero: three
  // windows give 2, 1, 0.
  for (std::size_t index = restored.size(); index-- > 0;) {
    const auto& window = restored[index];
    windows.push_back({index, index == 0 ? FollowUp::given : FollowUp::nothing, window.nestId,
                       restoredWindowSize(window.width, window.height), window.maximized});
  }
  return windows;
}

}  // namespace velmora::sessions
