#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "shell/kit/Shape.hpp"
#include "shell/kit/Tokens.hpp"

// Sizes, insets and corner radii of the kit's controls, in points (GTK's logical pixels). Pure, so every
// number is tested without a display.
namespace velmora::kit {

// The device scale a control rounds to while it is in no window.
inline constexpr double kScaleWithoutWindow = 2;

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool operator==(const Rect&) const = default;
};

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

// The rectangle grown by the amount on every side (shrunk when negative).
Rect grownBy(Rect rect, double amount);
// Rounded down to device pixels: floor(value × scale) / scale.
double floorToPixels(double value, double scale);
// Rounded to the nearest device pixel, halves away from zero.
double roundToPixels(double value, double scale);
// Where content of the given extent starts when centred in the outer extent on device pixels.
double centredOffset(double outer, double inner, double scale);
// A rectangle given with y growing upwards from the container's bottom edge, as some layouts are
// worked out, in GTK's coordinates, where y grows downwards from the top edge.
Rect yDown(Rect yUp, double containerHeight);
// A radius that the platform can draw on a rectangle: never more than half its shorter side.
double drawableRadius(double radius, Size size);

// The radius of a token with the shape: the token's points when rounded, 0 when flat.
double radiusFor(Tokens::Radius radius, Shape shape);

// The keyboard focus ring: 4 points outside the control, its radius the control's + 4, or 0 for a square
// control. The ring line is 2 points wide, drawn inside that frame.
inline constexpr double kRingOutset = 4;
inline constexpr double kRingWidth = 2;
struct RingPlacement {
  Rect frame;
  double radius = 0;
  bool operator==(const RingPlacement&) const = default;
};
RingPlacement ringPlacement(Rect bounds, double controlRadius);

// Search box: the 16 × 16 glass 9 points in and 8 down, the field 5 points after it, centred in the
// box's height on device pixels, and ending 8 points before the box's end.
struct SearchBoxGeometry {
  Rect glass;
  Rect field;
  bool operator==(const SearchBoxGeometry&) const = default;
};
SearchBoxGeometry searchBoxGeometry(Size box, double fieldHeight, double scale);

// Switch: a 40 × 24 track with a 20 × 20 knob, 2 points from the left when off, from the right when on.
inline constexpr Size kSwitchSize{40, 24};
struct SwitchGeometry {
  double trackRadius = 0;
  Rect knob;
  double knobRadius = 0;
  RingPlacement ring;
};
SwitchGeometry switchGeometry(Size bounds, bool isOn, Shape shape);

// Text button.
enum class TextButtonStyle : std::uint8_t { primary, outlined, plain };
struct TextButtonSize {
  enum class Kind { compact, regular, large };
  Kind kind = Kind::regular;
  double width = 0;  // compact only

  static TextButtonSize compact(double width) { return {Kind::compact, width}; }
  static TextButtonSize regular() { return {Kind::regular, 0}; }
  static TextButtonSize large() { return {Kind::large, 0}; }
  bool operator==(const TextButtonSize&) const = default;
};
double textButtonHeight(TextButtonSize size);
// Compact: its width × 24. Otherwise the title's width + 24 (+ 2 outlined) rounded down to device pixels.
Size textButtonSize(TextButtonStyle style, TextButtonSize size, double titleWidth, double scale);

// Icon button: radius 6, 10 when outlined; 0 flat. Its ring takes that radius + 4 whether or not it fills.
double iconButtonRadius(bool outlined, Shape shape);

// Choice button.
inline constexpr double kChoiceButtonHeight = 28;
inline constexpr double kChoiceTitleX = 13;
inline constexpr double kChoiceChevronBox = 16;
// The widest measured text + 44 (12 + 6 + 16 + 8 + 2), rounded up to a whole point; 44 with none.
double choiceButtonWidth(std::optional<double> widestMeasured);
Rect choiceChevronBox(Size bounds);
double choiceButtonRadius(Shape shape);

// Segmented choice: segments of title width + 24 (rounded down to device pixels), 24 high, placed from
// (3, 3) with 2 points between them on a track 30 high.
inline constexpr double kSegmentHeight = 24;
inline constexpr double kTrackHeight = 30;
double segmentWidth(double titleWidth, double scale);
// Track radius 10, 0 flat; the segments take 2 less, never below 0.
double segmentedTrackRadius(Shape shape);
struct SegmentedGeometry {
  std::vector<Rect> segments;
  Size intrinsic;
  double trackRadius = 0;
  double segmentRadius = 0;
};
SegmentedGeometry segmentedGeometry(std::span<const double> segmentWidths, Shape shape);

}  // namespace velmora::kit
