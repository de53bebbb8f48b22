/*
 * Holds the palette, corner radii and shadows as constant tables and answers lookups on them. An
 * enum value serves directly as the index into its table, and an appearance then picks the light
 * or dark column. Packed colours stay integers until they are converted to floating-point channels
 * for GTK.
 */
#include "shell/kit/Tokens.hpp"

#include <algorithm>

namespace velmora::kit::Tokens {
namespace {

// Rows must stand in the order of ColorToken, since the lookup uses the enum's number; a swapped
// row would silently give another token's colour.
constexpr std::array<TokenColor, 13> palette{{
    {"ground", 0xF4F6F7FF, 0x0D141BFF},
    {"raised", 0xFFFFFFFF, 0x16202AFF},
    {"sidebar", 0xE8EDF0FF, 0x111A23FF},
    {"line", 0xD3DBE1FF, 0x2A3846FF},
    {"border", 0x748493FF, 0x5F7182FF},
    {"ink", 0x10171EFF, 0xE8EEF2FF},
    {"ink-muted", 0x4D5C69FF, 0x9AABB9FF},
    {"on-ink", 0xF4F6F7FF, 0x0D141BFF},
    {"spruce", 0x1F4A39FF, 0x2F7A5CFF},
    {"ok", 0x19697FFF, 0x63C5DAFF},
    {"warn", 0x8F5400FF, 0xF0B44CFF},
    {"danger", 0xB3261EFF, 0xFF7A6EFF},
    {"focus", 0x1F5A86FF, 0x8CC0E8FF},
}};

struct RadiusEntry {
  std::string_view raw;
  double points;
};
// Same order as Radius, for the same reason.
constexpr std::array<RadiusEntry, 4> radii{
    {{"radius-sm", 6}, {"radius-md", 10}, {"radius-lg", 14}, {"radius-full", 9999}}};

constexpr std::array<ShadowLayer, 1> smallLight{{{0, 1, 2, 0, 0x10171E14}}};
constexpr std::array<ShadowLayer, 1> smallDark{{{0, 1, 2, 0, 0x00000066}}};
constexpr std::array<ShadowLayer, 2> largeLight{{{0, 2, 6, 0, 0x10171E0F}, {0, 16, 40, -8, 0x10171E33}}};
constexpr std::array<ShadowLayer, 1> largeDark{{{0, 16, 40, -8, 0x000000B3}}};

}  // namespace

// The tokens hold spans, not copies, so the arrays they point to must have static storage.
const ShadowToken smallShadow{smallLight, smallDark};
const ShadowToken largeShadow{largeLight, largeDark};

const TokenColor& color(ColorToken token) { return palette.at(static_cast<std::size_t>(token)); }

std::uint32_t value(ColorToken token, Appearance appearance) {
  const auto& entry = color(token);
  return appearance == Appearance::dark ? entry.dark : entry.light;
}

std::string registeredName(ColorToken token) { return "velmora." + std::string(color(token).name); }

std::string styleSheetName(ColorToken token) {
  std::string name = "velmora_" + std::string(color(token).name);
  // For example, "ink-muted" becomes "velmora_ink_muted".
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

Gdk::RGBA rgba(std::uint32_t value) {
  // Shifts one byte down and masks it: for 0x1F4A39FF, shift 24 leaves 0x1F, which is 31, and 31 /
  // 255 is about 0.12.
  const auto channel = [value](int shift) { return static_cast<float>((value >> shift) & 0xFF) / 255.0F; };
  return Gdk::RGBA(channel(24), channel(16), channel(8), channel(0));
}

Gdk::RGBA resolve(ColorToken token, Appearance appearance) { return rgba(value(token, appearance)); }

double points(Radius radius) { return radii.at(static_cast<std::size_t>(radius)).points; }

std::string_view rawValue(Radius radius) { return radii.at(static_cast<std::size_t>(radius)).raw; }

// The match is exact and case-sensitive; an unknown name gives no value, not a default radius.
std::optional<Radius> radiusFromRaw(std::string_view raw) {
  for (const Radius radius : allRadii) {
    if (rawValue(radius) == raw) return radius;
  }
  return std::nullopt;
}

std::span<const ShadowLayer> layers(const ShadowToken* token, Appearance appearance) {
  if (token == nullptr) return {};
  return appearance == Appearance::dark ? token->dark : token->light;
}

}  // namespace velmora::kit::Tokens
