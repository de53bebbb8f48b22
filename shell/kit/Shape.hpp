#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace velmora::kit {

// The corner look of the whole interface: rounded corners with soft shadows, or square corners without
// shadows. Kept in the settings under "shape" by its raw value.
enum class Shape { rounded, flat };

inline constexpr std::array<Shape, 2> allShapes{Shape::rounded, Shape::flat};

constexpr std::string_view rawValue(Shape shape) { return shape == Shape::flat ? "flat" : "rounded"; }

// Accepts exactly the two raw values; any other text, even one differing only in letter case, gives none.
constexpr std::optional<Shape> shapeFromRaw(std::string_view raw) {
  if (raw == "rounded") return Shape::rounded;
  if (raw == "flat") return Shape::flat;
  return std::nullopt;
}

}  // namespace velmora::kit
