/*
 * Does the arithmetic of a settings row without touching a widget: first whether the control fits
 * beside the text, then where each part goes.
 */
#include "shell/settings/views/SettingsRowLayout.hpp"

#include <algorithm>

namespace velmora::settings {

SettingsRowLayout settingsRowLayout(double width, double inset, double controlWidth) {
  const double room = width - inset - controlWidth - leastGap;
  // In a width of 606 without inset, a control of 422 leaves exactly 160 and stays beside; one of
  // 423 leaves 159 and is stacked.
  if (room < narrowestText) return {.stacked = true, .textWidth = width - inset};
  return {.stacked = false, .textWidth = room};
}

SettingsRowHeights settingsRowHeights(const SettingsRowLayout& layout, double helpHeight, double controlHeight) {
  SettingsRowHeights heights;
  heights.helpHeight = helpHeight;
  const double textBottom = heights.helpTop + helpHeight;
  if (layout.stacked) {
    heights.controlTop = textBottom + 12;
    heights.height = heights.controlTop + controlHeight + 14;
    return heights;
  }
  // The control is centred on the text block; a control taller than the text still fits the row.
  const double textTop = heights.labelTop;
  heights.controlTop = textTop + (textBottom - textTop - controlHeight) / 2;
  // Without help text the block runs from 14 to 34, so a 60-point control would start at -6; the
  // overflow of 20 moves everything down and the height becomes 34 + 40 + 14 = 88.
  const double overflow = std::max(textTop - heights.controlTop, 0.0);
  heights.labelTop += overflow;
  heights.helpTop += overflow;
  heights.controlTop += overflow;
  heights.height = textBottom + overflow * 2 + 14;
  return heights;
}

}  // namespace velmora::settings
