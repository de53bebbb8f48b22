/*
 * Checks a button that shows the current choice and opens a menu of the others: its size, its
 * menu, its accessible name and value, and its look. The fixture records in a list the indexes the
 * button reports through onChange, so a test can tell a pick made through the menu action from a
 * selection set by code. Tests that need sizes, pixels or the menu first place the button in a
 * shown window.
 */
#include <algorithm>
#include <cmath>

#include "shell/kit/ChoiceButton.hpp"
#include "shell/kit/TextLine.hpp"
#include "shell/kit/tests/gui/GuiTest.hpp"

namespace velmora::kit {
namespace {

using testing::GuiTest;

class ChoiceButtonTest : public GuiTest {
 protected:
  // Must stay declared before the button: members are initialised in this order, and the button's
  // initialiser reads this list twice.
  std::vector<std::string> engines{"Google", "DuckDuckGo", "Bing"};
  ChoiceButton button{"Search engine", engines, engines, 0, Shape::rounded, "settings.searchEngine"};
  std::vector<int> changes;
  void SetUp() override {
    GuiTest::SetUp();
    button.onChange = [this](int index) { changes.push_back(index); };
  }
};

TEST_F(ChoiceButtonTest, WidthFromTheWidestMeasuredText) {
  testing::Host host(button);
  double widest = 0;
  for (const auto& text : engines)
    widest = std::max(widest, TextLine(button, text, ChoiceButton::titleStyle(), 400).width());
  // The width is the widest text plus 44, rounded up: a widest text of 70.3 would give 114.3 and
  // so 115. With no choices the text part is 0, which leaves the 44 expected below.
  EXPECT_EQ(button.get_width(), static_cast<int>(std::ceil(widest + 44)));
  EXPECT_EQ(button.get_height(), 28);
  ChoiceButton empty("Nothing", {}, {}, 0, Shape::rounded, "empty");
  testing::Host other(empty);
  EXPECT_EQ(empty.get_width(), 44);
}

TEST_F(ChoiceButtonTest, PickingAnotherChoiceTellsTheOwner) {
  // Index 0 is already selected, so picking it reports nothing. Picking 2 reports once, while
  // setSelectedIndex changes the selection and the accessible value without calling onChange.
  button.activate_action("choice.pick", Glib::Variant<int>::create(0));
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(testing::checkStringProperty(button, GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT, "Google"), "");
  button.activate_action("choice.pick", Glib::Variant<int>::create(2));
  EXPECT_EQ(changes, std::vector<int>{2});
  EXPECT_EQ(button.selectedIndex(), 2);
  EXPECT_EQ(testing::checkStringProperty(button, GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT, "Bing"), "");
  button.setSelectedIndex(1);
  EXPECT_EQ(changes, std::vector<int>{2});
  EXPECT_EQ(button.selectedTitle(), "DuckDuckGo");
}

TEST_F(ChoiceButtonTest, SpaceOrClickOpensTheMenuNeverNarrowerThanTheButton) {
  testing::Host host(button);
  // Space with Shift is left unhandled. The menu does not exist until it is first opened, so
  // menu() is null up to the plain press.
  EXPECT_FALSE(testing::pressKey(button, GDK_KEY_space, GDK_SHIFT_MASK));
  EXPECT_EQ(button.menu(), nullptr);
  EXPECT_TRUE(testing::pressKey(button, GDK_KEY_space));
  ASSERT_NE(button.menu(), nullptr);
  // A popover gets its size from the main loop after it is opened, so its width means something
  // only once it is mapped and wider than 0.
  EXPECT_TRUE(testing::runUntil([&] { return button.menu()->get_mapped() && button.menu()->get_width() > 0; }));
  EXPECT_GE(button.menu()->get_width(), button.get_width());
  EXPECT_EQ(button.menu()->get_menu_model()->get_n_items(), 3);
  button.menu()->popdown();
  // Lets the closing finish, so that the click is seen to open the menu anew.
  testing::runFor(30);
  testing::click(button);
  EXPECT_TRUE(testing::runUntil([&] { return button.menu()->get_mapped(); }));
  button.menu()->popdown();
}

TEST_F(ChoiceButtonTest, LookRolesAndShape) {
  EXPECT_TRUE(testing::hasRole(button, GTK_ACCESSIBLE_ROLE_BUTTON));
  EXPECT_TRUE(gtk_test_accessible_has_property(GTK_ACCESSIBLE(button.gobj()), GTK_ACCESSIBLE_PROPERTY_HAS_POPUP));
  // Named with the current choice, which follows a choice made later.
  EXPECT_EQ(testing::checkStringProperty(button, GTK_ACCESSIBLE_PROPERTY_LABEL, "Search engine: Google"), "");
  button.setSelectedIndex(2);
  EXPECT_EQ(testing::checkStringProperty(button, GTK_ACCESSIBLE_PROPERTY_LABEL, "Search engine: Bing"), "");
  button.setSelectedIndex(0);
  testing::Host host(button);
  auto picture = testing::Picture::of(host.window());
  EXPECT_EQ(picture.at(button, 40, 0), testing::pixelOf(ColorToken::border, Appearance::light));
  // Half of the button's height of 28, so the ends of the rounded shape are half circles.
  EXPECT_EQ(button.focusRing().placement().radius, 14);
  testing::pointerEnters(button);
  testing::runFor(40);
  picture = testing::Picture::of(host.window());
  EXPECT_EQ(picture.at(button, 5, 3), testing::pixelOf(ColorToken::ground, Appearance::light));
  button.set_sensitive(false);
  EXPECT_EQ(button.colors().background, std::nullopt);
  EXPECT_DOUBLE_EQ(button.get_opacity(), 0.4);
  button.set_sensitive(true);
  EXPECT_DOUBLE_EQ(button.get_opacity(), 1.0);
  // The shape is applied to the window and reaches the button inside it. With the radius at 0, the
  // corner pixel (0, 0) belongs to the outline instead of lying outside the curve.
  applyShape(host.window(), Shape::flat);
  testing::runFor(40);
  EXPECT_EQ(button.cornerRadius(), 0);
  EXPECT_EQ(button.focusRing().placement().radius, 0);
  picture = testing::Picture::of(host.window());
  // Square corners, and the outline stays.
  EXPECT_EQ(picture.at(button, 0, 0), testing::pixelOf(ColorToken::border, Appearance::light));
}

}  // namespace
}  // namespace velmora::kit
