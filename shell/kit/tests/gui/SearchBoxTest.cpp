/*
 * Checks a search box made of a magnifying glass and a text field: where the two lie, how focus
 * passes between box and field, and that keys typed in the field go through the owner's onKey.
 */
#include <vector>

#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/SearchBox.hpp"
#include "shell/kit/tests/gui/GuiTest.hpp"

namespace velmora::kit {
namespace {

using testing::GuiTest;

class SearchBoxTest : public GuiTest {
 protected:
  SearchBox box{Shape::rounded, "test.field", "Search things"};
};

TEST_F(SearchBoxTest, TheGlassAndTheFieldLieInTheBoxAndTheFieldCarriesTheLabel) {
  box.set_size_request(300, 32);
  testing::Host host(box);
  EXPECT_EQ(box.field().get_name(), "test.field");
  EXPECT_EQ(box.field().get_placeholder_text(), "Search things");
  EXPECT_EQ(testing::checkStringProperty(box.field(), GTK_ACCESSIBLE_PROPERTY_LABEL, "Search things"), "");
  const auto glass = boundsIn(box.glass(), box);
  const auto field = boundsIn(box.field(), box);
  ASSERT_TRUE(glass && field);
  // The 16-point glass is centred in the height: (32 - 16) / 2 = 8.
  EXPECT_EQ(*glass, (Rect{9, 8, 16, 16}));
  EXPECT_EQ(field->x, 30);
  // The field runs from x = 30 to 8 points before the right edge, so it is 262 wide.
  EXPECT_EQ(field->width, 300 - 8 - 30);
}

TEST_F(SearchBoxTest, TheBoxRingsWhileItsFieldHasFocusAndAPressInItFocusesTheField) {
  box.set_size_request(300, 32);
  testing::Host host(box);
  // The window gives its first focusable widget, the field, the focus when it opens.
  host.window().unset_focus();
  ASSERT_TRUE(testing::runUntil([&] { return !box.hasFocus(); }));
  // The press goes to the box itself, which must pass the focus on to its field.
  testing::clickDown(box, 290, 16);
  ASSERT_TRUE(testing::runUntil([&] { return box.hasFocus(); }));
  EXPECT_EQ(host.window().get_focus(), &box.field());
}

TEST_F(SearchBoxTest, KeysInTheFieldReachTheOwnerFirst) {
  std::vector<guint> seen;
  box.onKey = [&](guint keyval, Gdk::ModifierType) {
    seen.push_back(keyval);
    // True claims the key for the owner. The letter gets false, yet it has been recorded as well.
    return keyval == GDK_KEY_Down;
  };
  EXPECT_TRUE(testing::pressKey(box.field(), GDK_KEY_Down));
  testing::pressKey(box.field(), GDK_KEY_a);
  EXPECT_EQ(seen, (std::vector<guint>{GDK_KEY_Down, GDK_KEY_a}));
}

}  // namespace
}  // namespace velmora::kit
