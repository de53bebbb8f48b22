/*
 * Moves a page's zoom level along a fixed ladder, tells whether a move would change anything and
 * words the level for display. Levels are plain factors, 1.0 being actual size, and may lie
 * between or beyond the ladder's steps. The functions share one tolerance, so a step, the check
 * for it and the wording agree on when two levels are equal.
 */
#include "core/rules/page_view/Zoom.hpp"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace velmora_core::page_view {

namespace vi = velmora_interface;

namespace {

// Must stay in ascending order: zooming in takes the first larger step from the front, zooming out
// the first smaller one from the back.
constexpr double ladder[] = {0.5, 0.63, 0.75, 0.85, 1.0, 1.15, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
// Far below the smallest gap between steps, 0.1. A level of 1.1495 counts as 1.15, so zooming in
// goes to 1.25.
constexpr double tolerance = 0.001;
constexpr double actualSize = 1.0;

double usable(double level) { return std::isfinite(level) ? level : actualSize; }

bool differs(double a, double b) { return std::fabs(a - b) > tolerance; }

}  // namespace

double zoom_step(double level, vi::ZoomDirection direction) {
  level = usable(level);
  switch (direction) {
    case vi::ZoomDirection::in:
      for (double step : ladder) {
        if (step > level + tolerance) return step;
      }
      // At or above the top step there is nowhere to go: 3.0 stays 3.0, and 4.0 stays 4.0 though
      // zooming out from it gives 3.0.
      return level;
    case vi::ZoomDirection::out:
      for (auto step = std::rbegin(ladder); step != std::rend(ladder); ++step) {
        if (*step < level - tolerance) return *step;
      }
      return level;
    case vi::ZoomDirection::actual:
      break;
  }
  return actualSize;
}

bool can_zoom(double level, bool magnified, vi::ZoomDirection direction) {
  if (direction == vi::ZoomDirection::actual) {
    // Going to actual size replaces a level that is not finite, so it changes something then too.
    return magnified || !std::isfinite(level) || differs(level, actualSize);
  }
  const double from = usable(level);
  return differs(zoom_step(from, direction), from);
}

std::string zoom_words(double level) {
  level = usable(level);
  if (!differs(level, actualSize)) return "Actual size";
  // Rounding keeps halves away from zero; percentages beyond 64 bits saturate.
  const double percent = std::round(level * 100.0);
  constexpr double limit = 9223372036854775807.0;  // 2^63, just past the largest 64-bit value
  std::int64_t whole = 0;
  // Converting a double outside the target's range is undefined, so both ends are caught before
  // the cast. Rounding first matters too: 1.15 * 100.0 falls just under 115 and the cast alone
  // would give 114.
  if (percent >= limit) {
    whole = std::numeric_limits<std::int64_t>::max();
  } else if (percent <= -limit) {
    whole = std::numeric_limits<std::int64_t>::min();
  } else {
    whole = static_cast<std::int64_t>(percent);
  }
  return fmt::format("Zoom {}%", whole);
}

}  // namespace velmora_core::page_view
