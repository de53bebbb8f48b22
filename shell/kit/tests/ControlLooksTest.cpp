/*
 * Checks which colour tokens, borders and shadows the controls get for each state and shape. Most
 * cases compare tokens, which hold in either appearance; a few resolve a token to its dark value,
 * to pin the colour that ends up on screen. An empty optional means that the part is not drawn.
 * The last tests turn shadow layers into placements around a panel.
 */
#include <gtest/gtest.h>

#include "shell/kit/ControlLooks.hpp"

namespace velmora::kit {
namespace {

TEST(ControlLooks, SwitchTrackFollowsTheState) {
  EXPECT_EQ(switchColors(true).track, ColorToken::ink);
  EXPECT_EQ(switchColors(false).track, ColorToken::border);
  EXPECT_EQ(switchColors(true).knob, ColorToken::raised);
  // In dark appearance an on switch has an ink track #E8EEF2 and a raised knob #16202A.
  EXPECT_EQ(Tokens::value(switchColors(true).track, Appearance::dark), 0xE8EEF2FFU);
  EXPECT_EQ(Tokens::value(switchColors(true).knob, Appearance::dark), 0x16202AFFU);
}

struct TextButtonLookCase {
  TextButtonStyle style;
  bool hovered;
  bool enabled;
  ControlColors expected;
};

// The hover fill needs an enabled button: outlined and plain ones lose it when disabled, yet keep
// their other colours. A primary button has its own ink background and ignores the hover fill.
TEST(ControlLooks, TextButtonColoursByStyleAndState) {
  const auto fill = ColorToken::raised;
  const TextButtonLookCase cases[] = {
      {TextButtonStyle::primary, false, true, {ColorToken::ink, std::nullopt, ColorToken::onInk}},
      {TextButtonStyle::primary, true, true, {ColorToken::ink, std::nullopt, ColorToken::onInk}},
      {TextButtonStyle::outlined, false, true, {std::nullopt, ColorToken::border, ColorToken::ink}},
      {TextButtonStyle::outlined, true, true, {fill, ColorToken::border, ColorToken::ink}},
      {TextButtonStyle::outlined, true, false, {std::nullopt, ColorToken::border, ColorToken::ink}},
      {TextButtonStyle::plain, true, true, {fill, std::nullopt, ColorToken::inkMuted}},
      {TextButtonStyle::plain, true, false, {std::nullopt, std::nullopt, ColorToken::inkMuted}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(textButtonColors(c.style, c.hovered, c.enabled, fill), c.expected)
        << static_cast<int>(c.style) << c.hovered << c.enabled;
  }
  // The width follows from the border colour: 1 when there is one, 0 when it is empty.
  EXPECT_EQ(textButtonColors(TextButtonStyle::outlined, false, true, fill).borderWidth(), 1);
  EXPECT_EQ(textButtonColors(TextButtonStyle::primary, false, true, fill).borderWidth(), 0);
}

TEST(ControlLooks, IconChoiceAndSegmentColours) {
  // With the first argument false the result is wholly empty, even though the other three are
  // true.
  EXPECT_EQ(iconButtonColors(false, true, true, true), ControlColors{});
  EXPECT_EQ(iconButtonColors(true, true, true, true).background, ColorToken::ground);
  EXPECT_EQ(iconButtonColors(true, true, true, false).background, std::nullopt);
  EXPECT_EQ(iconButtonColors(true, false, false, true).border, std::nullopt);
  EXPECT_EQ(Tokens::value(*iconButtonColors(true, true, true, true).border, Appearance::dark), 0x5F7182FFU);
  EXPECT_EQ(choiceButtonColors(true, false).background, std::nullopt);
  EXPECT_EQ(choiceButtonColors(true, true).background, ColorToken::ground);
  EXPECT_EQ(choiceButtonColors(false, true).border, ColorToken::border);
  EXPECT_EQ(segmentColors(true), (ControlColors{ColorToken::ink, std::nullopt, ColorToken::onInk}));
  EXPECT_EQ(segmentColors(false), (ControlColors{std::nullopt, std::nullopt, ColorToken::ink}));
}

// A rounded panel stands out by its shadow and takes the fainter line token; a flat one has no
// shadow, told by a null pointer, and takes the border token instead.
TEST(ControlLooks, PanelStyleByShape) {
  const PanelStyle rounded = panelStyle(Shape::rounded, Tokens::Radius::radiusLg);
  EXPECT_EQ(rounded.cornerRadius, 14);
  EXPECT_EQ(rounded.shadow, &Tokens::largeShadow);
  EXPECT_EQ(rounded.outline, ColorToken::line);
  const PanelStyle flat = panelStyle(Shape::flat, Tokens::Radius::radiusLg);
  EXPECT_EQ(flat.cornerRadius, 0);
  EXPECT_EQ(flat.shadow, nullptr);
  EXPECT_EQ(flat.outline, ColorToken::border);
}

TEST(ControlLooks, LargeShadowPlacementsOfARoundedPanel) {
  const Rect bounds{0, 0, 300, 200};
  const auto light = shadowPlacements(Tokens::layers(&Tokens::largeShadow, Appearance::light), bounds, 14);
  // Stops the test here when a layer is missing, since the lines below index into the vector.
  ASSERT_EQ(light.size(), 2U);
  // The view's own shadow: offset (0, 2) downwards, the panel's own shape.
  EXPECT_EQ(light[0], (ShadowPlacement{bounds, 14, 0, 2, 6, 0x10171E0F}));
  // The layer beneath: offset 16, shape inset by 8 with corner radius 14 - 8 = 6.
  EXPECT_EQ(light[1], (ShadowPlacement{{8, 8, 284, 184}, 6, 0, 16, 40, 0x10171E33}));

  // The dark shadow is a single layer without a spread, so its shape is the panel's own bounds and
  // radius.
  const auto dark = shadowPlacements(Tokens::layers(&Tokens::largeShadow, Appearance::dark), bounds, 14);
  ASSERT_EQ(dark.size(), 1U);
  EXPECT_EQ(dark[0], (ShadowPlacement{bounds, 14, 0, 16, 40, 0x000000B3}));

  // A spread larger than the radius leaves square corners, never a negative radius.
  const auto small = shadowPlacements(Tokens::layers(&Tokens::largeShadow, Appearance::light), bounds, 6);
  // The second layer's spread of 8 would give 6 - 8 = -2.
  EXPECT_EQ(small[1].radius, 0);
  EXPECT_TRUE(shadowPlacements({}, bounds, 14).empty());
}

}  // namespace
}  // namespace velmora::kit
