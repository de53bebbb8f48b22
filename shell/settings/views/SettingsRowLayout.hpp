#pragma once

namespace velmora::settings {

// Where a settings row puts its control: beside the text, at the trailing edge, when that leaves
// the text at least `narrowestText` points after a gap of `leastGap`; otherwise under the help text.
struct SettingsRowLayout {
  bool stacked = false;
  // The width the label and the help text wrap within.
  double textWidth = 0;
  bool operator==(const SettingsRowLayout&) const = default;
};

inline constexpr double narrowestText = 160;
inline constexpr double leastGap = 24;

SettingsRowLayout settingsRowLayout(double width, double inset, double controlWidth);

// The row's vertical measures: 14 above the 18-point label, 2 to the help text, then 14 below the
// text when the control is beside it, or 12, the control and 14 when it is under it.
struct SettingsRowHeights {
  double labelTop = 14;
  double labelHeight = 18;
  double helpTop = 34;
  double helpHeight = 0;
  double controlTop = 0;
  double height = 0;
};

SettingsRowHeights settingsRowHeights(const SettingsRowLayout& layout, double helpHeight, double controlHeight);

}  // namespace velmora::settings
