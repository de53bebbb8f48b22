/*
 * Checks a row of segments of which at most one is selected. The choice computes a geometry,
 * places its segments from it, and reports a pick by the user through onChange, which the fixture
 * collects in `changes`; a selection set by the owner is not reported. Layout and colours are read
 * in a shown window, while selection and accessible state are asked of the widgets directly.
 */
#include <cmath>

#include "shell/kit/SegmentedChoice.hpp"
#include "shell/kit/tests/gui/GuiTest.hpp"

namespace velmora::kit {
namespace {

using testing::GuiTest;

class SegmentedChoiceTest : public GuiTest {
 protected:
  SegmentedChoice choice{"Theme", {"System", "Light", "Dark"}, 0, Shape::rounded, "settings.theme"};
  std::vector<int> changes;
  void SetUp() override {
    GuiTest::SetUp();
    choice.onChange = [this](int index) { changes.push_back(index); };
  }
  // at() throws on an index outside the segments instead of reading past the end.
  Segment& segment(int i) { return *choice.segments().at(static_cast<std::size_t>(i)); }
};

TEST_F(SegmentedChoiceTest, SegmentsArePlacedOnTheTrack) {
  testing::Host host(choice);
  const SegmentedGeometry geometry = choice.geometry();
  EXPECT_EQ(choice.get_height(), 30);
  // The geometry has fractional widths, but GTK allocates whole units, so the width is rounded up.
  EXPECT_EQ(choice.get_width(), static_cast<int>(std::ceil(geometry.intrinsic.width)));
  // Segments start after an inset of 3 and have gaps of 2. The sum stays fractional and only the
  // placed position is rounded down: after a first segment 60.5 wide the next begins at 3 + 60.5 +
  // 2 = 65.5 and is placed at 65. Rounding the running sum itself would let the error grow.
  double x = 3;
  for (int i = 0; i < 3; ++i) {
    graphene_point_t origin;
    graphene_point_t zero;
    graphene_point_init(&zero, 0, 0);
    ASSERT_TRUE(gtk_widget_compute_point(segment(i).gobj(), choice.gobj(), &zero, &origin));
    EXPECT_EQ(origin.x, std::floor(x));
    EXPECT_EQ(origin.y, 3);
    // The height of 30 less the inset of 3 above and below.
    EXPECT_EQ(segment(i).get_height(), 24);
    x += geometry.segments[static_cast<std::size_t>(i)].width + 2;
  }
  EXPECT_EQ(segment(1).get_name(), "settings.theme.1");
  EXPECT_EQ(segment(0).cornerRadius(), 8);
  // The ring's radius is the segment's 8 plus 4.
  EXPECT_EQ(segment(0).focusRing().placement().radius, 12);

  auto picture = testing::Picture::of(host.window());
  // x = 2 at half height is just inside the segment's left edge, so it shows the fill: ink for the
  // selected segment, the raised colour for another.
  EXPECT_EQ(picture.at(segment(0), 2, 12), testing::pixelOf(ColorToken::ink, Appearance::light));
  EXPECT_EQ(picture.at(segment(1), 2, 12), testing::pixelOf(ColorToken::raised, Appearance::light));
  EXPECT_EQ(picture.at(choice, 100, 0), testing::pixelOf(ColorToken::border, Appearance::light));
}

TEST_F(SegmentedChoiceTest, PickingTellsTheOwnerOnceAndSwapsTheLooks) {
  testing::Host host(choice);
  // The first segment is already selected, so pressing it is no change and is not reported.
  testing::clickDown(segment(0));
  EXPECT_TRUE(changes.empty());
  // No release follows: the pick happens on the press itself.
  testing::clickDown(segment(2));
  EXPECT_EQ(changes, std::vector<int>{2});
  EXPECT_TRUE(segment(2).isSelected());
  EXPECT_FALSE(segment(0).isSelected());
  testing::runFor(40);
  auto picture = testing::Picture::of(host.window());
  EXPECT_EQ(picture.at(segment(2), 2, 12), testing::pixelOf(ColorToken::ink, Appearance::light));
  EXPECT_EQ(picture.at(segment(0), 2, 12), testing::pixelOf(ColorToken::raised, Appearance::light));

  EXPECT_TRUE(testing::pressKey(segment(1), GDK_KEY_space));
  // Neither of these keys is used, so they add nothing to `changes`; the last entry, 0, comes from
  // activate().
  EXPECT_FALSE(testing::pressKey(segment(0), GDK_KEY_space, GDK_CONTROL_MASK));
  EXPECT_FALSE(testing::pressKey(segment(0), GDK_KEY_Right));
  segment(0).activate();
  EXPECT_EQ(changes, (std::vector<int>{2, 1, 0}));
}

TEST_F(SegmentedChoiceTest, OwnerSettingTheIndexCallsNothing) {
  choice.setSelectedIndex(1);
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(segment(1).isSelected());
  EXPECT_EQ(choice.selectedTitle(), "Light");
  // An index outside the titles is accepted and selects nothing, so the title is empty.
  choice.setSelectedIndex(7);
  EXPECT_EQ(choice.selectedTitle(), "");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(segment(i).isSelected());
  // With nothing selected the accessible value is removed, not left at the last title.
  EXPECT_FALSE(gtk_test_accessible_has_property(GTK_ACCESSIBLE(choice.gobj()), GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT));
}

TEST_F(SegmentedChoiceTest, AccessibleRadioGroup) {
  EXPECT_TRUE(testing::hasRole(choice, GTK_ACCESSIBLE_ROLE_RADIO_GROUP));
  EXPECT_EQ(testing::checkStringProperty(choice, GTK_ACCESSIBLE_PROPERTY_LABEL, "Theme"), "");
  EXPECT_EQ(testing::checkStringProperty(choice, GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT, "System"), "");
  EXPECT_TRUE(testing::hasRole(segment(1), GTK_ACCESSIBLE_ROLE_RADIO));
  EXPECT_EQ(testing::checkStringProperty(segment(1), GTK_ACCESSIBLE_PROPERTY_LABEL, "Light"), "");
  EXPECT_EQ(testing::checkBoolState(segment(0), GTK_ACCESSIBLE_STATE_CHECKED, true), "");
  EXPECT_EQ(testing::checkBoolState(segment(1), GTK_ACCESSIBLE_STATE_CHECKED, false), "");
}

TEST_F(SegmentedChoiceTest, FlatShapeSquaresTrackSegmentsAndRings) {
  testing::Host host(choice);
  applyShape(host.window(), Shape::flat);
  testing::runFor(50);
  EXPECT_EQ(choice.shape(), Shape::flat);
  EXPECT_EQ(segment(0).cornerRadius(), 0);
  EXPECT_EQ(segment(0).focusRing().placement().radius, 0);
  const auto picture = testing::Picture::of(host.window());
  // The far corner, away from the focused first segment's ring.
  EXPECT_EQ(picture.at(choice, choice.get_width() - 1, 29), testing::pixelOf(ColorToken::border, Appearance::light));
  // The lowest left pixel of the 24-point segment has the full ink colour only when the corner is
  // square.
  EXPECT_EQ(picture.at(segment(0), 0, 23), testing::pixelOf(ColorToken::ink, Appearance::light));
}

// Uses no fixture, so GTK has to be started here before the widget is made.
TEST(SegmentedChoiceEmpty, HasTheWidthOfItsInsets) {
  testing::ensureGtk();
  SegmentedChoice empty("None", {}, 0, Shape::rounded, "none");
  // Without segments only the two insets of 3 remain, and the height stays 30.
  EXPECT_EQ(empty.geometry().intrinsic, (Size{6, 30}));
}

}  // namespace
}  // namespace velmora::kit
