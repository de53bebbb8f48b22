/*
 * Checks how a text style becomes a Pango font: the numeric weight falls into one of four steps,
 * the family gives way to a fallback when it is missing, and the size is absolute. Tests that
 * build a font pass in a made-up font system, so their results don't depend on the machine. The
 * last test asks the real one and claims only what should hold anywhere.
 */
#include <gtest/gtest.h>

#include <set>

#include "shell/kit/TypeStyle.hpp"

namespace velmora::kit {
namespace {

// The two names after the function are the fallbacks, first for text and then for fixed width. The
// transparent std::less<> lets the set be searched with a string_view.
FontSystem fontsWith(std::set<std::string, std::less<>> installed) {
  return FontSystem{[installed](std::string_view family) { return installed.contains(family); }, "Cantarell",
                    "Monospace"};
}

TEST(TypeStyle, WeightMapping) {
  // Tests both sides of each step: 449 and 450, 549 and 550, 649 and 650. Nothing is lighter than
  // regular, not even 100.
  const std::pair<int, FontWeight> cases[] = {
      {100, FontWeight::regular},  {400, FontWeight::regular}, {449, FontWeight::regular},
      {450, FontWeight::medium},   {549, FontWeight::medium},  {550, FontWeight::semibold},
      {649, FontWeight::semibold}, {650, FontWeight::bold},    {900, FontWeight::bold}};
  for (const auto& [weight, expected] : cases) EXPECT_EQ(fontWeight(weight), expected) << weight;
  EXPECT_EQ(pangoWeight(FontWeight::medium), Pango::Weight::MEDIUM);
  EXPECT_EQ(pangoWeight(FontWeight::semibold), Pango::Weight::SEMIBOLD);
}

struct FontCase {
  TypeStyle::Family family;
  bool installed;
  const char* expectedFamily;
};

TEST(TypeStyle, NamedFamiliesFallBackWhenMissing) {
  const FontCase cases[] = {
      {TypeStyle::Family::instrumentSans, true, "Instrument Sans"},
      {TypeStyle::Family::instrumentSans, false, "Cantarell"},
      {TypeStyle::Family::plexMono, true, "IBM Plex Mono"},
      {TypeStyle::Family::plexMono, false, "Monospace"},
      {TypeStyle::Family::system, true, "Cantarell"},
  };
  for (const auto& c : cases) {
    const auto fonts = c.installed ? fontsWith({"Instrument Sans", "IBM Plex Mono"}) : fontsWith({});
    const TypeStyle style{c.family, 16, 26};
    const KitFont font = style.font(600, fonts);
    EXPECT_EQ(font.description.get_family(), c.expectedFamily);
    EXPECT_EQ(font.description.get_weight(), Pango::Weight::SEMIBOLD);
    EXPECT_TRUE(font.description.get_size_is_absolute());
    // Pango counts in 1/1024 of a unit, so 16 becomes 16384. Being absolute, it is not scaled by
    // the display's resolution as points are.
    EXPECT_EQ(font.description.get_size(), 16 * PANGO_SCALE);
    EXPECT_TRUE(font.features.empty());
  }
}

TEST(TypeStyle, LargeButtonWithoutInstrumentSansIsSystemSemibold16) {
  const TypeStyle large{TypeStyle::Family::instrumentSans, 16, 26};
  // IBM Plex Mono is present but not picked: the fallback follows from the style's own family.
  const KitFont font = large.font(600, fontsWith({"IBM Plex Mono"}));
  EXPECT_EQ(font.description.get_family(), "Cantarell");
  EXPECT_EQ(font.description.get_weight(), Pango::Weight::SEMIBOLD);
  EXPECT_EQ(font.description.get_size(), 16 * PANGO_SCALE);
}

TEST(TypeStyle, TabularFontUsesTheStylesOwnWeightAndEqualWidthDigits) {
  const TypeStyle heading{TypeStyle::Family::system, 11, 14, 600, 0.04};
  const KitFont font = heading.tabularFont(fontsWith({}));
  // tabularFont takes no weight, so this is the style's own 600.
  EXPECT_EQ(font.description.get_weight(), Pango::Weight::SEMIBOLD);
  EXPECT_EQ(font.features, "tnum=1");
  // Spacing is a fraction of the size: 11 × 0.04 = 0.44.
  EXPECT_DOUBLE_EQ(heading.letterSpacing(), 0.44);
}

TEST(TypeStyle, InstalledFontsAskFontconfigForTheExactFamily) {
  // A family nobody ships is reported missing rather than answered with a substitute.
  EXPECT_FALSE(installedFonts().hasFamily("Velmora No Such Family"));
  EXPECT_FALSE(installedFonts().systemFamily.empty());
}

}  // namespace
}  // namespace velmora::kit
