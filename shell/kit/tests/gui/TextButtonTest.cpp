/*
 * Checks the text button: how its size follows from its title, which input presses it, and how
 * hover, disabling, focus and shape change it. Expected sizes are worked out from a TextLine
 * measured with the button's own title style, so they hold with whatever fonts are installed.
 * Looks are checked through colors() and the opacity, or in a picture of a shown window. The
 * callbacks onPress, onTab and onFocusChange are set by the tests to record what reaches an owner.
 */
#include <gtkmm/box.h>

#include <cmath>

#include "shell/kit/TextButton.hpp"
#include "shell/kit/TextLine.hpp"
#include "shell/kit/tests/gui/GuiTest.hpp"

namespace velmora::kit {
namespace {

using testing::GuiTest;

class TextButtonTest : public GuiTest {};

// The secondary button of a panel, used by the tests that need nothing special; only the hover
// fill can be switched off.
TextButton::Options outlined(bool fillsOnHover = true) {
  return {.style = TextButton::Style::outlined,
          .size = TextButton::Size::regular(),
          .identifier = "panel.cancel",
          .fillsOnHover = fillsOnHover,
          .hoverFill = ColorToken::ground};
}

TEST_F(TextButtonTest, SizesFromTheTitleInEachSize) {
  TextButton regular("Cancel", outlined());
  TextButton large("Continue", {.style = TextButton::Style::primary, .size = TextButton::Size::large()});
  TextButton compact("A much longer title than fits", {.size = TextButton::Size::compact(72)});
  // The weights must be those the button uses for its titles, 500 for this outlined one and 600
  // for the large one, or the measured widths would not agree.
  const double regularTitle =
      TextLine(regular, "Cancel", TextButton::titleStyle(TextButton::Size::regular()), 500).width();
  const double largeTitle = TextLine(large, "Continue", TextButton::titleStyle(TextButton::Size::large()), 600).width();
  // Outside a window the button rounds to a 2× screen.
  EXPECT_EQ(regular.intrinsicSize(), (Size{floorToPixels(regularTitle + 26, 2), 28}));
  // A large button adds 24 to its title's width, where the regular one adds 26.
  EXPECT_EQ(large.intrinsicSize(), (Size{floorToPixels(largeTitle + 24, 2), 40}));
  // A compact button has the width it is given, 72, however long its title is.
  EXPECT_EQ(compact.intrinsicSize(), (Size{72, 24}));

  testing::Host host(regular);
  EXPECT_EQ(regular.get_height(), 28);
  // In the host's window the width is rounded at scale 1 instead of 2, so it can differ from the
  // intrinsic width asked for above.
  EXPECT_EQ(regular.get_width(), static_cast<int>(std::ceil(floorToPixels(regularTitle + 26, 1))));
}

TEST_F(TextButtonTest, TitlesBeyondAsciiAreMeasuredWhole) {
  // Multi-byte characters: the whole title is laid out, never more and never less.
  TextButton button("Weiter — später", outlined());
  // The title has 15 characters in 18 bytes: the dash takes three bytes and the umlaut two. Taking
  // one count for the other would lay out the wrong length.
  const double full =
      TextLine(button, "Weiter — später", TextButton::titleStyle(TextButton::Size::regular()), 500).width();
  const double start = TextLine(button, "Weiter", TextButton::titleStyle(TextButton::Size::regular()), 500).width();
  // A second check that does not rest on the full measurement alone: the 15 characters must be
  // more than twice as wide as the first 6.
  EXPECT_GT(full, start * 2);
  EXPECT_EQ(button.intrinsicSize().width, floorToPixels(full + 26, 2));
}

TEST_F(TextButtonTest, LargeTitleIsSemiboldSixteenEvenWithoutInstrumentSans) {
  const TypeStyle style = TextButton::titleStyle(TextButton::Size::large());
  EXPECT_EQ(style.family, TypeStyle::Family::instrumentSans);
  EXPECT_EQ(style.size, 16);
  EXPECT_EQ(style.weight, 400);  // the style keeps 400; the button asks for 600
  EXPECT_EQ(TextButton::titleWeight(TextButton::Size::large()), 600);
  const KitFont font = style.font(600);
  EXPECT_EQ(font.description.get_weight(), Pango::Weight::SEMIBOLD);
  // The fallback can be checked only on a machine without the font; elsewhere this step is
  // skipped.
  if (!installedFonts().hasFamily("Instrument Sans")) {
    EXPECT_EQ(std::string(font.description.get_family()), installedFonts().systemFamily);
  }
}

TEST_F(TextButtonTest, TitleAndSpokenLabel) {
  TextButton button("Cancel", outlined());
  button.setTitle("Cancel");
  // The title is the same, so no new measurement is asked for.
  EXPECT_EQ(button.sizeInvalidations(), 0U);
  EXPECT_EQ(testing::checkStringProperty(button, GTK_ACCESSIBLE_PROPERTY_LABEL, "Cancel"), "");
  button.setTitle("Cancel", "Cancel the import");
  // Only the spoken label changed, which has no effect on the size.
  EXPECT_EQ(button.sizeInvalidations(), 0U);
  EXPECT_EQ(testing::checkStringProperty(button, GTK_ACCESSIBLE_PROPERTY_LABEL, "Cancel the import"), "");
  button.setTitle("Stop");
  EXPECT_EQ(button.sizeInvalidations(), 1U);
  // Without a second argument the spoken label goes back to the title, so the earlier longer one
  // does not stick.
  EXPECT_EQ(button.accessibleLabel(), "Stop");
  EXPECT_TRUE(testing::hasRole(button, GTK_ACCESSIBLE_ROLE_BUTTON));
}

TEST_F(TextButtonTest, PressesOnReleaseSpaceAndReturn) {
  TextButton button("Open", outlined());
  int presses = 0;
  button.onPress = [&] { ++presses; };
  testing::Host host(button);
  // Unlike a switch, the button waits for the release, so the press alone counts nothing.
  testing::clickDown(button);
  EXPECT_EQ(presses, 0);
  testing::clickUp(button);
  EXPECT_EQ(presses, 1);
  testing::clickUp(button, -5, 2);  // released outside
  EXPECT_EQ(presses, 1);
  EXPECT_TRUE(testing::pressKey(button, GDK_KEY_space));
  EXPECT_FALSE(testing::pressKey(button, GDK_KEY_space, GDK_SHIFT_MASK));
  EXPECT_TRUE(testing::pressKey(button, GDK_KEY_Return));
  // One release inside, Space and Return make three; the release outside and Space with Shift add
  // none.
  EXPECT_EQ(presses, 3);
  // Neither a click nor activation gets through while the button is insensitive, so the count
  // stays at 3.
  button.set_sensitive(false);
  testing::click(button);
  button.activate();
  EXPECT_EQ(presses, 3);
}

TEST_F(TextButtonTest, TabGoesToItsOwner) {
  TextButton button("Next", outlined());
  EXPECT_FALSE(testing::pressKey(button, GDK_KEY_Tab));  // no owner: focus moves as usual
  std::vector<bool> tabs;
  button.onTab = [&](bool shift) { tabs.push_back(shift); };
  EXPECT_TRUE(testing::pressKey(button, GDK_KEY_Tab));
  // GDK reports Shift and Tab as a key of its own, ISO_Left_Tab, so both key values have to be
  // recognised.
  EXPECT_TRUE(testing::pressKey(button, GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK));
  // With Control held the key is not offered to the owner, even though there is one.
  EXPECT_FALSE(testing::pressKey(button, GDK_KEY_Tab, GDK_CONTROL_MASK));
  EXPECT_EQ(tabs, (std::vector<bool>{false, true}));
}

TEST_F(TextButtonTest, HoverFillOnlyWhileEnabledAndNeverOnPrimary) {
  TextButton button("Cancel", outlined());
  testing::Host host(button);
  const int w = button.get_width();
  auto picture = testing::Picture::of(host.window());
  // Read 8 points above the button, where the window shows through.
  const std::uint32_t windowBackground = picture.at(button, w / 2.0, -8);
  // x = 4 at half the height of 28 is inside the outline and left of the title, so it shows the
  // fill or its absence.
  EXPECT_EQ(picture.at(button, 4, 14), windowBackground);
  EXPECT_EQ(picture.at(button, w / 2.0, 0), testing::pixelOf(ColorToken::border, Appearance::light));

  testing::pointerEnters(button);
  testing::runFor(40);
  picture = testing::Picture::of(host.window());
  EXPECT_EQ(picture.at(button, 4, 14), testing::pixelOf(ColorToken::ground, Appearance::light));
  button.set_sensitive(false);
  // The pointer is still over the button; the fill goes because the button is disabled.
  EXPECT_EQ(button.colors().background, std::nullopt);
  button.set_sensitive(true);
  testing::pointerLeaves(button);
  EXPECT_EQ(button.colors().background, std::nullopt);

  TextButton primary("Done",
                     {.style = TextButton::Style::primary, .fillsOnHover = true, .hoverFill = ColorToken::raised});
  testing::pointerEnters(primary);
  // Hover fill is asked for in the options, but a primary button keeps its ink background all the
  // same.
  EXPECT_EQ(primary.colors().background, ColorToken::ink);
  TextButton still("Quiet", {.style = TextButton::Style::plain});
  testing::pointerEnters(still);  // made without hover fill: nothing tracks the pointer
  EXPECT_FALSE(still.isHovered());
}

TEST_F(TextButtonTest, DisabledIsDrawnAtFortyPercentInEveryStyle) {
  // Runs through the styles because dimming must not depend on how a button is painted.
  for (const TextButton::Style style :
       {TextButton::Style::primary, TextButton::Style::outlined, TextButton::Style::plain}) {
    TextButton button("Clear", {.style = style});
    EXPECT_DOUBLE_EQ(button.get_opacity(), 1.0);
    button.set_sensitive(false);
    EXPECT_DOUBLE_EQ(button.get_opacity(), 0.4);
    // Setting the same state again leaves it; enabling brings it back whole.
    button.set_sensitive(false);
    EXPECT_DOUBLE_EQ(button.get_opacity(), 0.4);
    button.set_sensitive(true);
    EXPECT_DOUBLE_EQ(button.get_opacity(), 1.0);
    // A pressed button awaiting its answer may be disabled in the look it has.
    button.disable(TextButton::DisabledLook::unchanged);
    EXPECT_FALSE(button.get_sensitive());
    EXPECT_DOUBLE_EQ(button.get_opacity(), 1.0);
    // The exception holds for one disabling only: after the button has been enabled again, the
    // next one dims it as usual.
    button.set_sensitive(true);
    button.set_sensitive(false);
    EXPECT_DOUBLE_EQ(button.get_opacity(), 0.4);
  }
}

TEST_F(TextButtonTest, ShapeSetsTheRadiusOfButtonAndRing) {
  TextButton button("Save", {.style = TextButton::Style::primary, .radius = Tokens::Radius::radiusMd});
  testing::Host host(button);
  EXPECT_EQ(button.cornerRadius(), 10);
  // The ring's radius is the button's 10 plus 4.
  EXPECT_EQ(button.focusRing().placement().radius, 14);
  auto picture = testing::Picture::of(host.window());
  const std::uint32_t corner = picture.at(button, 0.5, 0.5);
  // The corner pixel is not fully covered by a rounded shape, so it cannot have the plain ink
  // colour. Once flat, the same pixel must have it.
  EXPECT_NE(corner, testing::pixelOf(ColorToken::ink, Appearance::light));
  applyShape(host.window(), Shape::flat);
  testing::runFor(50);
  EXPECT_EQ(button.cornerRadius(), 0);
  EXPECT_EQ(button.focusRing().placement().radius, 0);
  picture = testing::Picture::of(host.window());
  EXPECT_EQ(picture.at(button, 0.5, 0.5), testing::pixelOf(ColorToken::ink, Appearance::light));
  TextButton pill("Pill", {.shape = Shape::rounded, .radius = Tokens::Radius::radiusFull});
  testing::Host pillHost(pill);
  // The full radius is half the allocated height, so the button has to be laid out in a window
  // first.
  EXPECT_EQ(pill.cornerRadius(), pill.get_height() / 2.0);
}

TEST_F(TextButtonTest, FocusChangesAreReported) {
  TextButton first("One", outlined());
  TextButton second("Two", outlined());
  std::vector<bool> focus;
  first.onFocusChange = [&](bool has) { focus.push_back(has); };
  Gtk::Box box;
  box.append(first);
  box.append(second);
  testing::Host host(box);
  // The window may give the first button the focus when it opens. Moving it to the second and
  // clearing the record leaves just one gain and one loss to be seen.
  second.grab_focus();
  testing::runFor(20);
  focus.clear();
  first.grab_focus();
  // Runs the main loop between the moves so that the gain is reported before the focus leaves
  // again.
  testing::runFor(20);
  second.grab_focus();
  testing::runFor(20);
  EXPECT_EQ(focus, (std::vector<bool>{true, false}));
  box.remove(first);
  box.remove(second);
}

}  // namespace
}  // namespace velmora::kit
