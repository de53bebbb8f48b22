#pragma once

// Where the top bar and the find bar put their controls, in points from the bar's leading edge.
namespace velmora::window {

struct Span {
  double x = 0;
  double width = 0;
  bool operator==(const Span&) const = default;
};

// Top bar: the buttons start 78 points in (clear of the window buttons); the address capsule stays
// centred on the bar, prefers 480 points, never grows wider and narrows rather than come closer than
// 12 points to the buttons.
inline constexpr double kTopBarButtonsLeading = 78;
inline constexpr double kAddressPreferredWidth = 480;
inline constexpr double kAddressGap = 12;
Span topBarAddress(double barWidth, double buttonsTrailing);

// Find bar: Done 12 points from the trailing edge, the next and previous buttons (28 points each) 8
// and 4 points before it, the field box 4 points before those: 320 points when there is room, else
// narrower, never starting closer than 12 points to the bar's leading edge.
inline constexpr double kFindButtonSize = 28;
inline constexpr double kFindBoxPreferredWidth = 320;
struct FindBarPlaces {
  Span box;
  Span previous;
  Span next;
  Span done;
  bool operator==(const FindBarPlaces&) const = default;
};
FindBarPlaces findBarPlaces(double barWidth, double doneWidth);

}  // namespace velmora::window
