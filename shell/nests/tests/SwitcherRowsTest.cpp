/*
 * Checks the Nest switcher's logic and the panel's placement as plain values, with no window or
 * display. The row tests share one list of three Nests and two command rows, and address rows by
 * index, so the order of the rows matters.
 */
#include <gtest/gtest.h>

#include "shell/nests/PanelPlacement.hpp"
#include "shell/nests/SwitcherRows.hpp"
#include "shell/nests/tests/NestsFakes.hpp"

namespace velmora::nests {
namespace {

using fakes::nestOn;

// Rows 0 to 2 are the Nests and rows 3 and 4 the commands, which can't be picked when editable is
// false. Only B has a figure.
std::vector<SwitcherRowModel> threeNests(bool editable, const std::string& shown = "B") {
  return switcherRows({nestOn("A", "Personal"), nestOn("B", "Work"), nestOn("C", "Shop")}, shown, {{"B", "1.2 GB"}},
                      editable);
}

TEST(SwitcherRows, RowsFiguresAndTheCurrentNest) {
  const auto rows = threeNests(true);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[1].title, "Work");
  EXPECT_TRUE(rows[1].isCurrent);
  EXPECT_FALSE(rows[0].isCurrent);
  EXPECT_EQ(switcherRowLabel(rows[1]), "Work, 1.2 GB");
  EXPECT_EQ(switcherRowLabel(rows[0]), "Personal");
  EXPECT_EQ(rows[3].title, "New Nest\u2026");
  EXPECT_EQ(rows[4].choice, (SwitcherChoice{SwitcherChoice::Kind::editNests, {}}));
  EXPECT_EQ(firstSelection(rows), 1);
  // No row is current for an unknown Nest, so the selection falls back to the first row.
  EXPECT_EQ(firstSelection(threeNests(true, "gone")), 0);
  EXPECT_EQ(switcherHeight(3), 159);
}

TEST(SwitcherRows, KeyboardSelectionNeverWrapsAndSkipsDisabledRows) {
  struct Case {
    bool editable;
    int from;
    int step;
    // Empty when no enabled row lies that way: from row 2 with editable false, both rows below are
    // disabled.
    std::optional<int> to;
  };
  const std::vector<Case> cases = {
      {true, 1, +1, 2},
      {true, 2, +1, 3},
      {true, 4, +1, std::nullopt},
      {true, 0, -1, std::nullopt},
      {false, 2, +1, std::nullopt},
      {false, 2, -1, 1},
      {true, 3, -1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.editable << " " << c.from << " " << c.step);
    EXPECT_EQ(movedSelection(threeNests(c.editable), c.from, c.step), c.to);
  }
}

TEST(SwitcherRows, PickingOnlyEnabledRows) {
  EXPECT_EQ(pickedChoice(threeNests(true), 2), (SwitcherChoice{SwitcherChoice::Kind::nest, "C"}));
  EXPECT_EQ(pickedChoice(threeNests(false), 3), std::nullopt);
  EXPECT_EQ(pickedChoice(threeNests(true), 3), (SwitcherChoice{SwitcherChoice::Kind::newNest, {}}));
  // Five rows end at index 4, so 5 and -1 test both bounds.
  EXPECT_EQ(pickedChoice(threeNests(true), 5), std::nullopt);
  EXPECT_EQ(pickedChoice(threeNests(true), -1), std::nullopt);
}

TEST(PanelPlacement, UnderTheAnchorOrAtTheFixedPlace) {
  // The top is 60 + 26 + a gap of 6 = 92, and the height left is 900 - 92 - 8 = 800.
  EXPECT_EQ(panelPlace(PanelRect{20, 60, 120, 26}, 900), (PanelPlace{20, 92, 800}));
  EXPECT_EQ(panelPlace(std::nullopt, 900), (PanelPlace{12, 50, 842}));
  // 40 - 50 - 8 is negative, so the height stops at 0.
  EXPECT_EQ(panelPlace(std::nullopt, 40), (PanelPlace{12, 50, 0}));
}

}  // namespace
}  // namespace velmora::nests
