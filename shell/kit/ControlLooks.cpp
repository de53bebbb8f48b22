/*
 * Picks colour tokens, corner radii and shadows for controls from their state alone, without
 * touching a widget. An empty background or border means that part is absent, and a hover fill is
 * given only while the control is also enabled. Shadow placement takes its rectangle arithmetic
 * from grownBy.
 */
#include "shell/kit/ControlLooks.hpp"

#include <algorithm>

namespace velmora::kit {

SwitchColors switchColors(bool isOn) { return {isOn ? ColorToken::ink : ColorToken::border, ColorToken::raised}; }

ControlColors textButtonColors(TextButtonStyle style, bool hovered, bool enabled, ColorToken hoverFill) {
  // Shared by the outlined and plain styles; primary ignores it, so its ink fill is the same
  // hovered or disabled.
  const std::optional<ColorToken> hoverBackground =
      hovered && enabled ? std::optional<ColorToken>(hoverFill) : std::nullopt;
  switch (style) {
    case TextButtonStyle::primary:
      return {ColorToken::ink, std::nullopt, ColorToken::onInk};
    case TextButtonStyle::outlined:
      return {hoverBackground, ColorToken::border, ColorToken::ink};
    case TextButtonStyle::plain:
      break;
  }
  return {hoverBackground, std::nullopt, ColorToken::inkMuted};
}

ControlColors iconButtonColors(bool fillsOnHover, bool outlined, bool hovered, bool enabled) {
  // The title keeps its default, ink, so it is the same token on either path.
  if (!fillsOnHover) return {};
  return {hovered && enabled ? std::optional<ColorToken>(ColorToken::ground) : std::nullopt,
          outlined ? std::optional<ColorToken>(ColorToken::border) : std::nullopt, ColorToken::ink};
}

ControlColors choiceButtonColors(bool hovered, bool enabled) {
  return {hovered && enabled ? std::optional<ColorToken>(ColorToken::ground) : std::nullopt, ColorToken::border,
          ColorToken::ink};
}

ControlColors segmentColors(bool selected) {
  if (selected) return {ColorToken::ink, std::nullopt, ColorToken::onInk};
  return {std::nullopt, std::nullopt, ColorToken::ink};
}

PanelStyle panelStyle(Shape shape, Tokens::Radius radius) {
  // A flat panel ignores the radius token and has a null shadow, so test the pointer before
  // reading through it.
  if (shape == Shape::flat) return {0, nullptr, ColorToken::border};
  return {Tokens::points(radius), &Tokens::largeShadow, ColorToken::line};
}

std::vector<ShadowPlacement> shadowPlacements(std::span<const Tokens::ShadowLayer> layers, Rect bounds,
                                              double cornerRadius) {
  std::vector<ShadowPlacement> placements;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const auto& layer = layers[i];
    // Depends on the layer's position, so reordering the layers changes whose spread is dropped.
    // For a later layer with spread -8, bounds 100 wide shrink to 84 and a corner radius of 6
    // becomes 0 rather than -2.
    const double spread = i == 0 ? 0 : layer.spread;
    placements.push_back(ShadowPlacement{grownBy(bounds, spread), std::max(0.0, cornerRadius + spread), layer.x,
                                         layer.y, layer.blur, layer.rgba});
  }
  return placements;
}

}  // namespace velmora::kit
