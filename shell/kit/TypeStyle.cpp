/*
 * Resolves a type style to a concrete Pango font. The asked family is checked against a font
 * system, which by default is backed by fontconfig and the desktop settings, and a fallback is
 * chosen when it is missing. The overloads that take a font system let a caller supply other
 * answers than this machine's.
 */
#include "shell/kit/TypeStyle.hpp"

#include <fontconfig/fontconfig.h>
#include <gtkmm/settings.h>
#include <pango/pango.h>

#include <map>
#include <memory>

namespace velmora::kit {
namespace {

// Whether fontconfig's best match for the family is that family itself: a substitute counts as missing.
bool fontconfigHasFamily(std::string_view family) {
  // Each family is looked up once and its answer kept for the life of the process, so a font
  // installed later is not noticed. The transparent comparator finds a string_view without
  // building a string.
  static std::map<std::string, bool, std::less<>> known;
  if (const auto found = known.find(family); found != known.end()) return found->second;
  bool present = false;
  const std::string asked(family);
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), &FcPatternDestroy);
  if (pattern) {
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(asked.c_str()));
    // Fontconfig expects both substitution steps before a match is asked for.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    // A match normally succeeds even for an unknown family by returning the closest font, so
    // success alone proves nothing and the names must be compared.
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(FcFontMatch(nullptr, pattern.get(), &result),
                                                                  &FcPatternDestroy);
    FcChar8* name = nullptr;
    // A font can carry several family names, so each is tried until the index runs out. The
    // comparison is exact, including case.
    for (int i = 0; match && FcPatternGetString(match.get(), FC_FAMILY, i, &name) == FcResultMatch; ++i) {
      if (asked == reinterpret_cast<const char*>(name)) {
        present = true;
        break;
      }
    }
  }
  known.emplace(asked, present);
  return present;
}

// The family of the desktop's interface font ("Cantarell 11" gives Cantarell); "Sans" without a display.
std::string desktopFamily() {
  const auto settings = Gtk::Settings::get_default();
  if (!settings) return "Sans";
  const Glib::ustring fontName = settings->property_gtk_font_name().get_value();
  const Pango::FontDescription description(fontName);
  const Glib::ustring family = description.get_family();
  return family.empty() ? std::string("Sans") : std::string(family);
}

}  // namespace

FontWeight fontWeight(int weight) {
  // Each limit belongs to the heavier step: 449 is regular, 450 is medium and 650 is bold.
  if (weight < 450) return FontWeight::regular;
  if (weight < 550) return FontWeight::medium;
  if (weight < 650) return FontWeight::semibold;
  return FontWeight::bold;
}

Pango::Weight pangoWeight(FontWeight weight) {
  switch (weight) {
    case FontWeight::regular:
      return Pango::Weight::NORMAL;
    case FontWeight::medium:
      return Pango::Weight::MEDIUM;
    case FontWeight::semibold:
      return Pango::Weight::SEMIBOLD;
    case FontWeight::bold:
      break;
  }
  return Pango::Weight::BOLD;
}

void KitFont::addTo(Pango::AttrList& attributes) const {
  if (features.empty()) return;
  auto attribute = Pango::Attribute::create_attr_font_features(features);
  attributes.insert(attribute);
}

const FontSystem& installedFonts() {
  // Built on the first call, so the desktop family is read once and a later change of the
  // interface font does not reach it.
  static const FontSystem fonts{&fontconfigHasFamily, desktopFamily(), "Monospace"};
  return fonts;
}

std::string_view askedFamily(TypeStyle::Family family) {
  switch (family) {
    case TypeStyle::Family::instrumentSans:
      return "Instrument Sans";
    case TypeStyle::Family::plexMono:
      return "IBM Plex Mono";
    case TypeStyle::Family::system:
      break;
  }
  return {};
}

KitFont TypeStyle::font(int askedWeight) const { return font(askedWeight, installedFonts()); }

KitFont TypeStyle::font(int askedWeight, const FontSystem& fonts) const {
  // The system family is the starting choice and stays when Instrument Sans is missing; only Plex
  // Mono falls back to the monospaced family, which keeps its columns aligned.
  std::string chosen = fonts.systemFamily;
  if (family != Family::system) {
    const std::string_view asked = askedFamily(family);
    // An empty function would throw when called, so a font system without one counts as having no
    // families.
    if (fonts.hasFamily && fonts.hasFamily(asked)) {
      chosen = std::string(asked);
    } else if (family == Family::plexMono) {
      chosen = fonts.monospaceFamily;
    }
  }
  Pango::FontDescription description;
  description.set_family(chosen);
  description.set_weight(pangoWeight(fontWeight(askedWeight)));
  // Sizes are in points of the interface, which GTK calls pixels; Pango's points would scale with the DPI.
  description.set_absolute_size(size * PANGO_SCALE);
  return KitFont{description, {}};
}

KitFont TypeStyle::tabularFont() const { return tabularFont(installedFonts()); }

KitFont TypeStyle::tabularFont(const FontSystem& fonts) const {
  // Uses the style's own weight; a caller that needs another weight takes just the features from
  // the result.
  KitFont result = font(weight, fonts);
  result.features = "tnum=1";
  return result;
}

}  // namespace velmora::kit
