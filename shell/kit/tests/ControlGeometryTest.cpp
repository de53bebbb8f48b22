/*
 * Checks the pure arithmetic that places and sizes the controls, with numbers in points and a
 * scale that says how many device pixels make one point. The first tests cover the shared steps,
 * namely pixel rounding, flipped rectangles, radii and the focus ring; the later ones cover single
 * controls that build on them. Flat shapes are checked throughout, since there every radius, the
 * ring's included, has to be 0.
 */
#include <gtest/gtest.h>

#include "shell/kit/ControlGeometry.hpp"

namespace velmora::kit {
namespace {

TEST(ControlGeometry, PixelRounding) {
  EXPECT_DOUBLE_EQ(floorToPixels(84.3, 2), 84);
  EXPECT_DOUBLE_EQ(floorToPixels(84.3, 1), 84);
  // 85.75 at scale 2 is 171.5 pixels, floored to 171, which is 85.5 points.
  EXPECT_DOUBLE_EQ(floorToPixels(85.75, 2), 85.5);
  EXPECT_DOUBLE_EQ(roundToPixels(2.25, 2), 2.5);  // halves away from zero
  EXPECT_DOUBLE_EQ(roundToPixels(-2.25, 2), -2.5);
  EXPECT_DOUBLE_EQ(centredOffset(28, 18, 2), 5);
  // The offset is rounded, not floored: (86 - 60.3) / 2 = 12.85 is 25.7 pixels at scale 2, which
  // gives 26 and so 13 points; flooring would give 12.5.
  EXPECT_DOUBLE_EQ(centredOffset(86, 60.3, 2), 13);
  EXPECT_DOUBLE_EQ(centredOffset(86, 60.3, 1), 13);
}

TEST(ControlGeometry, YUpRectanglesBecomeYDown) {
  // A row 18 high at the bottom of a 100-high view starts 82 from the top.
  EXPECT_EQ(yDown({8, 0, 10, 18}, 100), (Rect{8, 82, 10, 18}));
  // The new y is the view's height less the old y and the rectangle's height: 100 - 92 - 8 = 0.
  EXPECT_EQ(yDown({0, 92, 10, 8}, 100), (Rect{0, 0, 10, 8}));
  EXPECT_EQ(yDown({0, 40, 10, 20}, 100), (Rect{0, 40, 10, 20}));
}

TEST(ControlGeometry, RadiiFollowTheShape) {
  EXPECT_EQ(radiusFor(Tokens::Radius::radiusMd, Shape::rounded), 10);
  EXPECT_EQ(radiusFor(Tokens::Radius::radiusFull, Shape::rounded), 9999);
  for (const auto radius : Tokens::allRadii) EXPECT_EQ(radiusFor(radius, Shape::flat), 0);
  // A radius is held to half the shorter side, so 9999 on a height of 28 gives 14, a capsule.
  EXPECT_EQ(drawableRadius(9999, {86, 28}), 14);
  EXPECT_EQ(drawableRadius(10, {86, 28}), 10);
}

// The ring's radius grows by the same 4 points as its distance, 10 to 14, to stay parallel to the
// control. A square corner is the exception and stays 0.
TEST(ControlGeometry, FocusRingLiesFourPointsOutside) {
  const RingPlacement ring = ringPlacement(Rect{0, 0, 40, 24}, 10);
  EXPECT_EQ(ring.frame, (Rect{-4, -4, 48, 32}));
  EXPECT_EQ(ring.radius, 14);
  EXPECT_EQ(ringPlacement(Rect{0, 0, 40, 24}, 0).radius, 0);
}

TEST(ControlGeometry, SearchBox) {
  struct Case {
    Size box;
    double fieldHeight, scale;
    Rect field;
  };
  // The field starts at 30 and leaves 8 on the right: 640 - 30 - 8 = 602. A box 20 wide would give
  // -18, held to 0. The height of 17 centres at 7.5, which scale 1 rounds to 8.
  for (const Case& c : {Case{{640, 32}, 18, 1, {30, 7, 602, 18}}, Case{{552, 32}, 17, 2, {30, 7.5, 514, 17}},
                        Case{{552, 32}, 17, 1, {30, 8, 514, 17}}, Case{{20, 32}, 18, 1, {30, 7, 0, 18}}}) {
    const SearchBoxGeometry geometry = searchBoxGeometry(c.box, c.fieldHeight, c.scale);
    EXPECT_EQ(geometry.glass, (Rect{9, 8, 16, 16}));
    EXPECT_EQ(geometry.field, c.field) << c.box.width << " " << c.fieldHeight << " " << c.scale;
  }
}

TEST(ControlGeometry, Switch) {
  const SwitchGeometry off = switchGeometry(kSwitchSize, false, Shape::rounded);
  EXPECT_EQ(off.trackRadius, 12);
  EXPECT_EQ(off.knob, (Rect{2, 2, 20, 20}));
  EXPECT_EQ(off.knobRadius, 10);
  EXPECT_EQ(off.ring.radius, 16);
  EXPECT_EQ(off.ring.frame, (Rect{-4, -4, 48, 32}));

  const SwitchGeometry on = switchGeometry(kSwitchSize, true, Shape::rounded);
  // The knob keeps 2 points from the edge on either side: 40 - 2 - 20 = 18.
  EXPECT_EQ(on.knob, (Rect{18, 2, 20, 20}));

  const SwitchGeometry flat = switchGeometry(kSwitchSize, true, Shape::flat);
  EXPECT_EQ(flat.trackRadius, 0);
  EXPECT_EQ(flat.knobRadius, 0);
  EXPECT_EQ(flat.ring.radius, 0);

  // A taller switch keeps its knob vertically centred and its track a capsule.
  const SwitchGeometry tall = switchGeometry({40, 30}, false, Shape::rounded);
  EXPECT_EQ(tall.knob.y, 5);
  EXPECT_EQ(tall.trackRadius, 15);
}

struct TextButtonCase {
  TextButtonStyle style;
  TextButtonSize size;
  double titleWidth;
  double scale;
  Size expected;
};

TEST(ControlGeometry, TextButtonSizes) {
  const TextButtonCase cases[] = {
      {TextButtonStyle::outlined, TextButtonSize::regular(), 60, 1, {86, 28}},
      {TextButtonStyle::outlined, TextButtonSize::regular(), 60, 2, {86, 28}},
      {TextButtonStyle::primary, TextButtonSize::large(), 60.3, 2, {84, 40}},
      {TextButtonStyle::primary, TextButtonSize::large(), 60.3, 1, {84, 40}},
      {TextButtonStyle::plain, TextButtonSize::regular(), 60.75, 2, {84.5, 28}},
      {TextButtonStyle::primary, TextButtonSize::compact(72), 300, 2, {72, 24}},
      {TextButtonStyle::outlined, TextButtonSize::compact(72), 0, 1, {72, 24}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(textButtonSize(c.style, c.size, c.titleWidth, c.scale), c.expected)
        << static_cast<int>(c.style) << " " << c.titleWidth << " @" << c.scale;
  }
}

TEST(ControlGeometry, IconButtonRadii) {
  EXPECT_EQ(iconButtonRadius(false, Shape::rounded), 6);
  EXPECT_EQ(iconButtonRadius(true, Shape::rounded), 10);
  EXPECT_EQ(iconButtonRadius(true, Shape::flat), 0);
  EXPECT_EQ(ringPlacement({0, 0, 24, 24}, iconButtonRadius(false, Shape::rounded)).radius, 10);
  EXPECT_EQ(ringPlacement({0, 0, 24, 24}, iconButtonRadius(true, Shape::rounded)).radius, 14);
}

TEST(ControlGeometry, ChoiceButton) {
  // The title gets 44 more and is rounded up, so 144.2 becomes 145; no title at all leaves the 44.
  EXPECT_EQ(choiceButtonWidth(100.2), 145);
  EXPECT_EQ(choiceButtonWidth(100), 144);
  EXPECT_EQ(choiceButtonWidth(std::nullopt), 44);
  EXPECT_EQ(choiceChevronBox({145, 28}), (Rect{120, 6, 16, 16}));
  EXPECT_EQ(choiceButtonRadius(Shape::rounded), 10);
  EXPECT_EQ(ringPlacement({0, 0, 145, 28}, choiceButtonRadius(Shape::rounded)).radius, 14);
  EXPECT_EQ(choiceButtonRadius(Shape::flat), 0);
}

// Each segment is its title plus 24. They start 3 in from the track with 2 between them: 3 + 64 +
// 2 = 69, then 69 + 76 + 2 = 147, and 147 + 85.5 + 3 gives the full 235.5. Without segments only
// the two insets remain, 6.
TEST(ControlGeometry, SegmentedChoice) {
  const double widths[] = {segmentWidth(40, 2), segmentWidth(52, 2), segmentWidth(61.5, 2)};
  EXPECT_EQ(widths[0], 64);
  EXPECT_EQ(widths[2], 85.5);
  const SegmentedGeometry geometry = segmentedGeometry(widths, Shape::rounded);
  ASSERT_EQ(geometry.segments.size(), 3U);
  EXPECT_EQ(geometry.segments[0], (Rect{3, 3, 64, 24}));
  EXPECT_EQ(geometry.segments[1], (Rect{69, 3, 76, 24}));
  EXPECT_EQ(geometry.segments[2], (Rect{147, 3, 85.5, 24}));
  EXPECT_EQ(geometry.intrinsic, (Size{235.5, 30}));
  EXPECT_EQ(geometry.trackRadius, 10);
  EXPECT_EQ(geometry.segmentRadius, 8);
  EXPECT_EQ(ringPlacement(geometry.segments[0], geometry.segmentRadius).radius, 12);

  const SegmentedGeometry flat = segmentedGeometry(widths, Shape::flat);
  EXPECT_EQ(flat.trackRadius, 0);
  EXPECT_EQ(flat.segmentRadius, 0);
  EXPECT_EQ(ringPlacement(flat.segments[0], flat.segmentRadius).radius, 0);

  EXPECT_EQ(segmentedGeometry({}, Shape::rounded).intrinsic, (Size{6, 30}));
  EXPECT_EQ(segmentWidth(61.5, 1), 85);
}

}  // namespace
}  // namespace velmora::kit
