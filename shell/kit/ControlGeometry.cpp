/*
 * Computes rectangles, sizes and corner radii for controls from plain numbers, keeping no state
 * between calls. The layout functions build on the small helpers at the top: focus rings on
 * grownBy, text button and segment widths on floorToPixels. Those pixel helpers multiply by the
 * device scale, round, then divide by it again, so the scale must not be 0.
 */
#include "shell/kit/ControlGeometry.hpp"

#include <algorithm>
#include <cmath>

namespace velmora::kit {

Rect grownBy(Rect rect, double amount) {
  return Rect{rect.x - amount, rect.y - amount, rect.width + 2 * amount, rect.height + 2 * amount};
}

double floorToPixels(double value, double scale) { return std::floor(value * scale) / scale; }

// std::round takes halves away from zero.
double roundToPixels(double value, double scale) { return std::round(value * scale) / scale; }

double centredOffset(double outer, double inner, double scale) { return roundToPixels((outer - inner) / 2, scale); }

// In a container 100 high, a rectangle 10 high with its bottom edge at 5 comes out with y = 85,
// its top edge.
Rect yDown(Rect yUp, double containerHeight) {
  return {yUp.x, containerHeight - yUp.y - yUp.height, yUp.width, yUp.height};
}

double drawableRadius(double radius, Size size) {
  // Kept at 0 or above because std::clamp needs its upper bound not below its lower one, which a
  // negative size would break. Radius 10 on a 40 × 12 rectangle gives 6.
  const double limit = std::max(0.0, std::min(size.width, size.height) / 2);
  return std::clamp(radius, 0.0, limit);
}

double radiusFor(Tokens::Radius radius, Shape shape) { return shape == Shape::flat ? 0 : Tokens::points(radius); }

RingPlacement ringPlacement(Rect bounds, double controlRadius) {
  return RingPlacement{grownBy(bounds, kRingOutset), controlRadius > 0 ? controlRadius + kRingOutset : 0};
}

SearchBoxGeometry searchBoxGeometry(Size box, double fieldHeight, double scale) {
  SearchBoxGeometry geometry;
  geometry.glass = {9, 8, 16, 16};
  const double fieldX = geometry.glass.x + geometry.glass.width + 5;
  // fieldX is 9 + 16 + 5 = 30, so a box 200 wide leaves the field 162; at 38 or narrower its width
  // stays 0 instead of going negative.
  geometry.field = {fieldX, roundToPixels((box.height - fieldHeight) / 2, scale), std::max(0.0, box.width - 8 - fieldX),
                    fieldHeight};
  return geometry;
}

SwitchGeometry switchGeometry(Size bounds, bool isOn, Shape shape) {
  constexpr double knobSide = 20;
  constexpr double inset = 2;
  SwitchGeometry geometry;
  // Half the height wins over 9999, so a rounded 24-high track gets radius 12, fully round ends.
  geometry.trackRadius = std::min(bounds.height / 2, shape == Shape::flat ? 0.0 : 9999.0);
  // On a 40 × 24 track the knob's x is 2 when off and 40 - 2 - 20 = 18 when on, with y 2 both
  // times.
  geometry.knob =
      Rect{isOn ? bounds.width - inset - knobSide : inset, (bounds.height - knobSide) / 2, knobSide, knobSide};
  geometry.knobRadius = shape == Shape::flat ? 0 : 10;
  geometry.ring = ringPlacement(Rect{0, 0, bounds.width, bounds.height}, geometry.trackRadius);
  return geometry;
}

double textButtonHeight(TextButtonSize size) {
  switch (size.kind) {
    case TextButtonSize::Kind::compact:
      return 24;
    case TextButtonSize::Kind::regular:
      return 28;
    case TextButtonSize::Kind::large:
      break;
  }
  return 40;
}

Size textButtonSize(TextButtonStyle style, TextButtonSize size, double titleWidth, double scale) {
  // A compact button ignores its title's width, so a longer title does not widen it.
  if (size.kind == TextButtonSize::Kind::compact) return Size{size.width, textButtonHeight(size)};
  const double width = titleWidth + 24 + (style == TextButtonStyle::outlined ? 2 : 0);
  return Size{floorToPixels(width, scale), textButtonHeight(size)};
}

double iconButtonRadius(bool outlined, Shape shape) {
  if (shape == Shape::flat) return 0;
  return outlined ? 10 : 6;
}

double choiceButtonWidth(std::optional<double> widestMeasured) {
  constexpr double chrome = 12 + 6 + 16 + 8 + 2;
  // A widest text of 70.2 gives 114.2, rounded up to 115, so the text never gets less room than it
  // measured.
  return widestMeasured ? std::ceil(*widestMeasured + chrome) : chrome;
}

Rect choiceChevronBox(Size bounds) {
  // In a 115 × 28 button the chevron box lands at (90, 6).
  return Rect{bounds.width - 8 - 1 - kChoiceChevronBox, (bounds.height - kChoiceChevronBox) / 2, kChoiceChevronBox,
              kChoiceChevronBox};
}

double choiceButtonRadius(Shape shape) { return shape == Shape::flat ? 0 : 10; }

double segmentWidth(double titleWidth, double scale) { return floorToPixels(titleWidth + 24, scale); }

double segmentedTrackRadius(Shape shape) { return shape == Shape::flat ? 0 : 10; }

SegmentedGeometry segmentedGeometry(std::span<const double> segmentWidths, Shape shape) {
  constexpr double inset = 3;
  constexpr double gap = 2;
  SegmentedGeometry geometry;
  geometry.trackRadius = segmentedTrackRadius(shape);
  // The max matters for the flat shape, where 0 - 2 would give a negative radius.
  geometry.segmentRadius = std::max(0.0, geometry.trackRadius - 2);
  double x = inset;
  double sum = 0;
  for (const double width : segmentWidths) {
    geometry.segments.push_back(Rect{x, inset, width, kSegmentHeight});
    x += width + gap;
    sum += width;
  }
  // With no segments, size() - 1 would wrap round to a huge unsigned number. Widths 50 and 60
  // start at x 3 and 55, and the total is 110 + 2 + 6 = 118.
  const double gaps = segmentWidths.empty() ? 0 : gap * static_cast<double>(segmentWidths.size() - 1);
  geometry.intrinsic = Size{sum + gaps + 2 * inset, kTrackHeight};
  return geometry;
}

}  // namespace velmora::kit
