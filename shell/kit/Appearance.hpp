#pragma once

#include <optional>

namespace velmora::kit {

// The two palettes every colour token has a value for.
enum class Appearance { light, dark };

// The appearance the application draws in: the one the user chose, or the desktop's when the user chose
// to follow the system (none).
constexpr Appearance effectiveAppearance(std::optional<Appearance> chosen, bool desktopPrefersDark) {
  if (chosen) return *chosen;
  return desktopPrefersDark ? Appearance::dark : Appearance::light;
}

}  // namespace velmora::kit
