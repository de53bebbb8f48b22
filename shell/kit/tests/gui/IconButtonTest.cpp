/*
 * Checks an icon button as a live GTK widget: the symbol, tint and spoken label it holds, what it
 * paints, and how hover, disabling and shape change it. State is asked of the button directly. For
 * drawing, the button gets a fixed size, is shown in a testing::Host and is read pixel by pixel
 * from a testing::Picture of that window. A picture is a snapshot, so a new one is taken after a
 * change that should show.
 */
#include "shell/kit/IconButton.hpp"
#include "shell/kit/tests/gui/GuiTest.hpp"

namespace velmora::kit {
namespace {

using testing::GuiTest;

class IconButtonTest : public GuiTest {};

// Options shared by the tests that want a 16-point icon and a hover fill; only the outline varies.
IconButton::Options filled(bool outlined) {
  return {.iconSize = 16, .isOutlined = outlined, .fillsOnHover = true, .identifier = "window.reload"};
}

TEST_F(IconButtonTest, SymbolChangesOnlyWithItsName) {
  IconButton button("arrow.clockwise", "Reload", ColorToken::ink, filled(false));
  EXPECT_TRUE(button.hasImage());
  EXPECT_EQ(symbolIconName("arrow.clockwise"), "view-refresh-symbolic");
  EXPECT_EQ(symbolIconName("folder-symbolic"), "folder-symbolic");
  // The name is the one already shown, so the whole call is ignored: the new label and tint are
  // dropped too, and "Reload" in ink stays.
  button.setSymbol("arrow.clockwise", "Other", ColorToken::danger);
  EXPECT_EQ(button.tint(), ColorToken::ink);
  EXPECT_EQ(button.accessibleLabel(), "Reload");
  button.setSymbol("xmark", "Stop", ColorToken::inkMuted);
  EXPECT_EQ(button.symbol(), "xmark");
  EXPECT_EQ(button.tint(), ColorToken::inkMuted);
  EXPECT_EQ(testing::checkStringProperty(button, GTK_ACCESSIBLE_PROPERTY_LABEL, "Stop"), "");
  EXPECT_TRUE(testing::hasRole(button, GTK_ACCESSIBLE_ROLE_BUTTON));
}

TEST_F(IconButtonTest, TheUpDownChevronIsDrawnByTheKit) {
  IconButton button("chevron.up.chevron.down", "Switch", ColorToken::inkMuted, filled(false));
  EXPECT_TRUE(button.hasImage());
  button.set_size_request(24, 24);
  testing::Host host(button);
  const auto picture = testing::Picture::of(host.window());
  // In a 24-point button a 16-point icon starts at (24 - 16) / 2 = 4 and ends before 20. The point
  // (1, 1) lies outside that square and so gives the colour without the icon; the loops cover just
  // the square.
  const std::uint32_t background = picture.at(button, 1, 1);
  int painted = 0;
  for (int y = 4; y < 20; ++y) {
    for (int x = 4; x < 20; ++x) painted += picture.at(button, x, y) != background ? 1 : 0;
  }
  EXPECT_GT(painted, 12);  // two strokes of a chevron, not an empty button
}

TEST_F(IconButtonTest, UnknownSymbolLeavesTheButtonEmptyWithItsLabel) {
  IconButton button("no.such.symbol.anywhere", "Mystery", ColorToken::ink, filled(false));
  EXPECT_FALSE(button.hasImage());
  // The name is kept although no image was found for it.
  EXPECT_EQ(button.symbol(), "no.such.symbol.anywhere");
  EXPECT_EQ(button.accessibleLabel(), "Mystery");
}

TEST_F(IconButtonTest, DrawsTheSymbolInItsTint) {
  IconButton button("xmark", "Close", ColorToken::danger, filled(false));
  button.set_size_request(24, 24);
  testing::Host host(button);
  const auto picture = testing::Picture::of(host.window());
  bool tinted = false;
  for (int y = 4; y < 20 && !tinted; ++y) {
    for (int x = 4; x < 20 && !tinted; ++x) {
      // Pixels at a stroke's edge are blended with the background, so one pixel in the exact tint
      // is enough.
      tinted = picture.at(button, x, y) == testing::pixelOf(ColorToken::danger, Appearance::light);
    }
  }
  EXPECT_TRUE(tinted);
}

TEST_F(IconButtonTest, HoverFillOutlineAndDisabling) {
  IconButton button("plus", "Add", ColorToken::ink, filled(true));
  button.set_size_request(28, 28);
  testing::Host host(button);
  auto picture = testing::Picture::of(host.window());
  EXPECT_EQ(picture.at(button, 14, 0), testing::pixelOf(ColorToken::border, Appearance::light));
  testing::pointerEnters(button);
  testing::runFor(40);
  picture = testing::Picture::of(host.window());
  // The icon starts at (28 - 16) / 2 = 6, so x = 3 at half height is clear of both the icon and
  // the outline and shows only the fill.
  EXPECT_EQ(picture.at(button, 3, 14), testing::pixelOf(ColorToken::ground, Appearance::light));
  testing::setDark(true);
  picture = testing::Picture::of(host.window());
  // Written as numbers, not through pixelOf, so that a change to the dark colours shows up here.
  EXPECT_EQ(picture.at(button, 3, 14), 0x0D141BFFU);
  EXPECT_EQ(picture.at(button, 14, 0), 0x5F7182FFU);

  button.setEnabled(false);
  EXPECT_DOUBLE_EQ(button.get_opacity(), 0.4);
  // The pointer never left the button; being disabled alone takes the hover fill away.
  EXPECT_EQ(button.colors().background, std::nullopt);
  int presses = 0;
  button.onPress = [&] { ++presses; };
  testing::click(button);
  EXPECT_EQ(presses, 0);
  button.setEnabled(true);
  testing::click(button);
  EXPECT_EQ(presses, 1);
}

TEST_F(IconButtonTest, RingRadiusWithAndWithoutFill) {
  IconButton plain("chevron.left", "Back", ColorToken::ink, {.fillsOnHover = false});
  IconButton outlined("chevron.right", "Forward", ColorToken::ink, filled(true));
  plain.set_size_request(24, 24);
  outlined.set_size_request(28, 28);
  testing::Host host(plain);
  testing::Host other(outlined);
  EXPECT_EQ(plain.focusRing().placement().radius, 10);
  EXPECT_EQ(outlined.focusRing().placement().radius, 14);
  EXPECT_EQ(plain.colors(), ControlColors{});
  testing::pointerEnters(plain);
  // Without a hover fill the button does not follow the pointer, so entering it leaves no hovered
  // state.
  EXPECT_FALSE(plain.isHovered());
  // Only the window of the outlined button turns flat; its corner and its ring both drop to 0.
  applyShape(other.window(), Shape::flat);
  testing::runFor(40);
  EXPECT_EQ(outlined.cornerRadius(), 0);
  EXPECT_EQ(outlined.focusRing().placement().radius, 0);
}

}  // namespace
}  // namespace velmora::kit
