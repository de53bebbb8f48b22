#include <gtest/gtest.h>

#include "shell/settings/views/SettingsRowLayout.hpp"

namespace velmora::settings {
namespace {

TEST(SettingsRowLayoutTest, TheControlGoesUnderTheTextWhenItLeavesLessThan160) {
  struct Case {
    double width;
    double inset;
    double control;
    SettingsRowLayout expected;
  };
  const Case cases[] = {
      {606, 0, 422, {.stacked = false, .textWidth = 160}}, {606, 0, 423, {.stacked = true, .textWidth = 606}},
      {606, 0, 40, {.stacked = false, .textWidth = 542}},  {266, 0, 40, {.stacked = false, .textWidth = 202}},
      {266, 20, 80, {.stacked = true, .textWidth = 246}},  {0, 0, 0, {.stacked = true, .textWidth = 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(settingsRowLayout(c.width, c.inset, c.control), c.expected)
        << c.width << " " << c.inset << " " << c.control;
}

TEST(SettingsRowLayoutTest, RowHeights) {
  // Beside: 14, the label, 2, the help text, 14; the control centred on label and help.
  SettingsRowHeights beside = settingsRowHeights({.stacked = false, .textWidth = 300}, 36, 28);
  EXPECT_EQ(beside.labelTop, 14);
  EXPECT_EQ(beside.helpTop, 34);
  EXPECT_EQ(beside.height, 84);
  EXPECT_EQ(beside.controlTop, 14 + (70 - 14 - 28) / 2.0);
  // Under: 12 below the help text, then the control and 14.
  SettingsRowHeights under = settingsRowHeights({.stacked = true, .textWidth = 606}, 18, 28);
  EXPECT_EQ(under.controlTop, 64);
  EXPECT_EQ(under.height, 106);
  // A control taller than the text block pushes the text down rather than leaving the row.
  SettingsRowHeights tall = settingsRowHeights({.stacked = false, .textWidth = 300}, 0, 60);
  EXPECT_EQ(tall.controlTop, 14);
  EXPECT_EQ(tall.labelTop, 14 + 20);
  EXPECT_EQ(tall.height, 14 + 60 + 14);
}

}  // namespace
}  // namespace velmora::settings
