#pragma once

#include <pangomm/attrlist.h>
#include <pangomm/fontdescription.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace velmora::kit {

// The four font weights the platform offers to the type styles.
enum class FontWeight { regular, medium, semibold, bold };

// Below 450 regular, below 550 medium, below 650 semibold, else bold (weights on the 100 to 900 scale).
FontWeight fontWeight(int weight);
Pango::Weight pangoWeight(FontWeight weight);

// A font the kit draws with: its description and, for digits of equal width, the OpenType features.
struct KitFont {
  Pango::FontDescription description;
  std::string features;

  // The attributes a layout needs for this font: the features, when there are any.
  void addTo(Pango::AttrList& attributes) const;
};

// What a font resolution needs from the platform: whether a family is installed, and the names of the
// system's text and monospaced families.
struct FontSystem {
  std::function<bool(std::string_view family)> hasFamily;
  std::string systemFamily;
  std::string monospaceFamily;
};

// The fonts of this machine: fontconfig decides which families exist, the desktop names the system font.
const FontSystem& installedFonts();

// One text style: family, size and line height in points, weight on the 100 to 900 scale, tracking in em.
struct TypeStyle {
  enum class Family : std::uint8_t { instrumentSans, system, plexMono };

  Family family = Family::system;
  double size = 13;
  double lineHeight = 18;
  int weight = 400;
  double tracking = 0;

  // The style's font at the given weight, with the stated fallbacks when a family is missing.
  KitFont font(int askedWeight) const;
  KitFont font(int askedWeight, const FontSystem& fonts) const;
  // The style's font at its own weight with digits of equal width.
  KitFont tabularFont() const;
  KitFont tabularFont(const FontSystem& fonts) const;
  // Letter spacing in points: tracking × size.
  double letterSpacing() const { return tracking * size; }
};

// The styles most views share: body text, and small figures of equal width.
inline constexpr TypeStyle kBodyStyle{TypeStyle::Family::system, 13, 18};
inline constexpr TypeStyle kFigureStyle{TypeStyle::Family::plexMono, 12, 16};

// The family name a style asks fontconfig for: "Instrument Sans", "IBM Plex Mono", or none for system.
std::string_view askedFamily(TypeStyle::Family family);

}  // namespace velmora::kit
