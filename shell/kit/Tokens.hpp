#pragma once

#include <gdkmm/rgba.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "shell/kit/Appearance.hpp"

namespace velmora::kit {

// The thirteen named colours of the palette, in the palette's order.
enum class ColorToken { ground, raised, sidebar, line, border, ink, inkMuted, onInk, spruce, ok, warn, danger, focus };

inline constexpr std::array<ColorToken, 13> allColorTokens{
    ColorToken::ground, ColorToken::raised,   ColorToken::sidebar, ColorToken::line,   ColorToken::border,
    ColorToken::ink,    ColorToken::inkMuted, ColorToken::onInk,   ColorToken::spruce, ColorToken::ok,
    ColorToken::warn,   ColorToken::danger,   ColorToken::focus};

namespace Tokens {

// One colour token: its name (as written in the palette) and its two values as 0xRRGGBBAA.
struct TokenColor {
  std::string_view name;
  std::uint32_t light;
  std::uint32_t dark;
};

const TokenColor& color(ColorToken token);
// The token's value in the given appearance, 0xRRGGBBAA.
std::uint32_t value(ColorToken token, Appearance appearance);
// "velmora." followed by the token's name.
std::string registeredName(ColorToken token);
// The name under which the token is defined for style sheets: "velmora_" and the name, hyphens as
// underscores (style-sheet colour names cannot hold a full stop).
std::string styleSheetName(ColorToken token);
// An sRGB colour from 0xRRGGBBAA, each byte divided by 255.
Gdk::RGBA rgba(std::uint32_t value);
Gdk::RGBA resolve(ColorToken token, Appearance appearance);

enum class Radius { radiusSm, radiusMd, radiusLg, radiusFull };
inline constexpr std::array<Radius, 4> allRadii{Radius::radiusSm, Radius::radiusMd, Radius::radiusLg,
                                                Radius::radiusFull};
double points(Radius radius);
std::string_view rawValue(Radius radius);
std::optional<Radius> radiusFromRaw(std::string_view raw);

// One shadow as a design tool states it; y grows downwards, the opacity lives in the colour's alpha.
struct ShadowLayer {
  double x;
  double y;
  double blur;
  double spread;
  std::uint32_t rgba;
};

// A shadow per appearance; the first layer is the main shadow, the others lie beneath it.
struct ShadowToken {
  std::span<const ShadowLayer> light;
  std::span<const ShadowLayer> dark;
};

extern const ShadowToken smallShadow;
extern const ShadowToken largeShadow;

// The layers of a token for an appearance; no token means no shadow.
std::span<const ShadowLayer> layers(const ShadowToken* token, Appearance appearance);

}  // namespace Tokens
}  // namespace velmora::kit
