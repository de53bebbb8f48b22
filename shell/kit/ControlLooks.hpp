#pragma once

#include <optional>
#include <span>
#include <vector>

#include "shell/kit/ControlGeometry.hpp"
#include "shell/kit/Shape.hpp"
#include "shell/kit/Tokens.hpp"

// Which colour token each part of a control takes in each state. Pure, like the geometry.
namespace velmora::kit {

// The alpha of a disabled switch or icon button.
inline constexpr double kDisabledAlpha = 0.4;

struct SwitchColors {
  ColorToken track;
  ColorToken knob;
};
SwitchColors switchColors(bool isOn);

// A layer's look: an optional background, an optional border (1 point wide when present), a title colour.
struct ControlColors {
  std::optional<ColorToken> background;
  std::optional<ColorToken> border;
  ColorToken title = ColorToken::ink;
  double borderWidth() const { return border ? 1 : 0; }
  bool operator==(const ControlColors&) const = default;
};

ControlColors textButtonColors(TextButtonStyle style, bool hovered, bool enabled, ColorToken hoverFill);
// Only buttons that fill on hover draw a background or an outline.
ControlColors iconButtonColors(bool fillsOnHover, bool outlined, bool hovered, bool enabled);
ControlColors choiceButtonColors(bool hovered, bool enabled);
ControlColors segmentColors(bool selected);

// The floating-panel look of a fill view for a shape.
struct PanelStyle {
  double cornerRadius = 0;
  const Tokens::ShadowToken* shadow = nullptr;
  ColorToken outline = ColorToken::line;
};
PanelStyle panelStyle(Shape shape, Tokens::Radius radius);

// One shadow as the renderer draws it: the shape that casts it (top-down coordinates), its corner radius,
// the offset, the blur in the style-sheet sense (the design value itself) and the colour.
struct ShadowPlacement {
  Rect shape;
  double radius = 0;
  double dx = 0;
  double dy = 0;
  double blur = 0;
  std::uint32_t rgba = 0;
  bool operator==(const ShadowPlacement&) const = default;
};
// The first layer is the view's own shadow: it takes the view's shape, its spread unused. Every further
// layer casts from the bounds grown by its spread, with the corner radius grown alike (never below 0).
std::vector<ShadowPlacement> shadowPlacements(std::span<const Tokens::ShadowLayer> layers, Rect bounds,
                                              double cornerRadius);

}  // namespace velmora::kit
