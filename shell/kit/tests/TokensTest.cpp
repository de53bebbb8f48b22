/*
 * Keeps a second copy of the design values and compares the tokens with it: colours in both
 * appearances, corner radii and shadow layers. A value changed in the tokens fails here until
 * these tables follow. The last test covers how the appearance itself is chosen.
 */
#include <gtest/gtest.h>

#include "shell/kit/Tokens.hpp"

namespace velmora::kit {
namespace {

// One row of the colour table. Both values are packed as red, green, blue and alpha, from the
// highest byte to the lowest.
struct TokenCase {
  ColorToken token;
  const char* name;
  std::uint32_t light;
  std::uint32_t dark;
};

TEST(Tokens, EveryTokenHasItsNameAndBothValues) {
  // The rows stand in the order of allColorTokens, because the loop compares by index; a new token
  // needs its row at the same place.
  const TokenCase cases[] = {
      {ColorToken::ground, "ground", 0xF4F6F7FF, 0x0D141BFF},
      {ColorToken::raised, "raised", 0xFFFFFFFF, 0x16202AFF},
      {ColorToken::sidebar, "sidebar", 0xE8EDF0FF, 0x111A23FF},
      {ColorToken::line, "line", 0xD3DBE1FF, 0x2A3846FF},
      {ColorToken::border, "border", 0x748493FF, 0x5F7182FF},
      {ColorToken::ink, "ink", 0x10171EFF, 0xE8EEF2FF},
      {ColorToken::inkMuted, "ink-muted", 0x4D5C69FF, 0x9AABB9FF},
      {ColorToken::onInk, "on-ink", 0xF4F6F7FF, 0x0D141BFF},
      {ColorToken::spruce, "spruce", 0x1F4A39FF, 0x2F7A5CFF},
      {ColorToken::ok, "ok", 0x19697FFF, 0x63C5DAFF},
      {ColorToken::warn, "warn", 0x8F5400FF, 0xF0B44CFF},
      {ColorToken::danger, "danger", 0xB3261EFF, 0xFF7A6EFF},
      {ColorToken::focus, "focus", 0x1F5A86FF, 0x8CC0E8FF},
  };
  // Ends the test when the counts differ, since the loop indexes allColorTokens up to the number
  // of rows here.
  ASSERT_EQ(std::size(cases), allColorTokens.size());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(allColorTokens[i], c.token);
    EXPECT_EQ(Tokens::color(c.token).name, c.name);
    EXPECT_EQ(Tokens::registeredName(c.token), std::string("velmora.") + c.name);
    EXPECT_EQ(Tokens::value(c.token, Appearance::light), c.light) << c.name;
    EXPECT_EQ(Tokens::value(c.token, Appearance::dark), c.dark) << c.name;
    // Every colour is opaque in both appearances.
    EXPECT_EQ(c.light & 0xFF, 0xFFU);
    EXPECT_EQ(c.dark & 0xFF, 0xFFU);
  }
  // In a style sheet name, underscores take the place of the dot and the hyphen in
  // "velmora.ink-muted".
  EXPECT_EQ(Tokens::styleSheetName(ColorToken::inkMuted), "velmora_ink_muted");
}

TEST(Tokens, RgbaDividesEachByteBy255) {
  const Gdk::RGBA ground = Tokens::rgba(0xF4F6F7FF);
  EXPECT_FLOAT_EQ(ground.get_red(), 244.0F / 255.0F);
  EXPECT_FLOAT_EQ(ground.get_green(), 246.0F / 255.0F);
  EXPECT_FLOAT_EQ(ground.get_blue(), 247.0F / 255.0F);
  EXPECT_FLOAT_EQ(ground.get_alpha(), 1.0F);
  // The lowest byte, 0x14, is 20, so alpha is 20 / 255 or about 0.08.
  EXPECT_FLOAT_EQ(Tokens::rgba(0x10171E14).get_alpha(), 20.0F / 255.0F);
  const Gdk::RGBA darkInk = Tokens::resolve(ColorToken::ink, Appearance::dark);
  EXPECT_FLOAT_EQ(darkInk.get_red(), 0xE8 / 255.0F);
}

TEST(Tokens, RadiiAndTheirRawValues) {
  // In the order of allRadii, which the loop reads by index. Each radius also has to survive the
  // way to its raw string and back.
  const std::pair<Tokens::Radius, double> expected[] = {{Tokens::Radius::radiusSm, 6},
                                                        {Tokens::Radius::radiusMd, 10},
                                                        {Tokens::Radius::radiusLg, 14},
                                                        {Tokens::Radius::radiusFull, 9999}};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(Tokens::allRadii[i], expected[i].first);
    EXPECT_EQ(Tokens::points(expected[i].first), expected[i].second);
    EXPECT_EQ(Tokens::radiusFromRaw(Tokens::rawValue(expected[i].first)), expected[i].first);
  }
  EXPECT_EQ(Tokens::radiusFromRaw("radius-full"), Tokens::Radius::radiusFull);
  // The match is exact: an unknown size, a capital, the enumerator's own spelling and a trailing
  // space all give nothing.
  for (const char* raw : {"", "radius-xl", "Radius-sm", "radiusSm", "radius-md "}) {
    EXPECT_FALSE(Tokens::radiusFromRaw(raw).has_value()) << raw;
  }
}

TEST(Tokens, ShadowsPerAppearance) {
  const auto smallLight = Tokens::layers(&Tokens::smallShadow, Appearance::light);
  // Asserted before the indexing below, which would read past the end of a shorter list.
  ASSERT_EQ(smallLight.size(), 1U);
  EXPECT_EQ(smallLight[0].y, 1);
  EXPECT_EQ(smallLight[0].blur, 2);
  EXPECT_EQ(smallLight[0].rgba, 0x10171E14U);
  EXPECT_EQ(Tokens::layers(&Tokens::smallShadow, Appearance::dark)[0].rgba, 0x00000066U);

  const auto largeLight = Tokens::layers(&Tokens::largeShadow, Appearance::light);
  ASSERT_EQ(largeLight.size(), 2U);
  EXPECT_EQ(largeLight[0].rgba, 0x10171E0FU);
  EXPECT_EQ(largeLight[1].y, 16);
  EXPECT_EQ(largeLight[1].blur, 40);
  EXPECT_EQ(largeLight[1].spread, -8);
  EXPECT_EQ(largeLight[1].rgba, 0x10171E33U);
  const auto largeDark = Tokens::layers(&Tokens::largeShadow, Appearance::dark);
  // One layer here against two in light, so the number of layers depends on the appearance. Its
  // alpha 0xB3 is 179 / 255, about 0.7.
  ASSERT_EQ(largeDark.size(), 1U);
  EXPECT_EQ(largeDark[0].rgba, 0x000000B3U);
  // A null shadow means none and gives an empty list.
  EXPECT_TRUE(Tokens::layers(nullptr, Appearance::light).empty());
}

TEST(Appearance, ChosenAppearanceWinsElseTheDesktopDecides) {
  // The flag says whether the desktop is dark. The first two lines set it against the chosen
  // appearance, which has to win; with no choice the flag decides.
  EXPECT_EQ(effectiveAppearance(Appearance::light, true), Appearance::light);
  EXPECT_EQ(effectiveAppearance(Appearance::dark, false), Appearance::dark);
  EXPECT_EQ(effectiveAppearance(std::nullopt, true), Appearance::dark);
  EXPECT_EQ(effectiveAppearance(std::nullopt, false), Appearance::light);
}

}  // namespace
}  // namespace velmora::kit
