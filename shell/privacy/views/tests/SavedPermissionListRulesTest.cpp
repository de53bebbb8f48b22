/*
 * Checks the plain rules behind the saved permission list, without any widget: which position
 * stands for which answer or choice, how high the list is, and where scrolling and the keyboard
 * land after its rows are rebuilt.
 */
#include <gtest/gtest.h>

#include "shell/privacy/views/SavedPermissionListRules.hpp"

namespace velmora::privacy {
namespace {

using velmora_interface::PermissionAnswer;
using velmora_interface::PermissionKind;

// Allow and deny sit at the positions of the matching choices, 0 and 1. Position 2 has no stored
// answer, and a position outside 0 to 2 gives no choice.
TEST(SavedPermissionListRulesTest, AnswersAndChoicesByPosition) {
  EXPECT_EQ(savedPermissionAnswerPosition(PermissionAnswer::allow), 0);
  EXPECT_EQ(savedPermissionAnswerPosition(PermissionAnswer::deny), 1);
  EXPECT_EQ(savedPermissionChoiceAt(0), SavedPermissionChoice::allowed);
  EXPECT_EQ(savedPermissionChoiceAt(1), SavedPermissionChoice::notAllowed);
  EXPECT_EQ(savedPermissionChoiceAt(2), SavedPermissionChoice::askNextTime);
  EXPECT_EQ(savedPermissionChoiceAt(3), std::nullopt);
  EXPECT_EQ(savedPermissionChoiceAt(-1), std::nullopt);
}

TEST(SavedPermissionListRulesTest, HeightGrowsToSixRowsThenScrolls) {
  struct Case {
    std::size_t rows;
    double height;
  };
  // The first row takes 40 points and each further one 41, so six take 40 + 5 × 41 = 245, the cap.
  // An empty list keeps the height of one row.
  for (const Case c : {Case{0, 40}, Case{1, 40}, Case{2, 81}, Case{6, 245}, Case{7, 245}, Case{40, 245}}) {
    EXPECT_EQ(savedPermissionListHeight(c.rows), c.height) << c.rows << " rows";
  }
  // Seven rows in 245 points scroll at most 41; a shorter list pulls a deeper offset back.
  EXPECT_EQ(savedPermissionScrollAfterRebuild(30, 7, 245), 30);
  // Eight rows are 327 high and scroll by 327 − 245 = 82, so this offset is just allowed.
  EXPECT_EQ(savedPermissionScrollAfterRebuild(82, 8, 245), 82);
  EXPECT_EQ(savedPermissionScrollAfterRebuild(82, 7, 245), 41);
  EXPECT_EQ(savedPermissionScrollAfterRebuild(82, 3, 122), 0);
}

TEST(SavedPermissionListRulesTest, FocusStaysWithItsRowElseTakesThePositionAsked) {
  const SavedPermissionKey a{"https://a.example", PermissionKind::camera};
  const SavedPermissionKey b{"https://a.example", PermissionKind::microphone};
  const SavedPermissionKey c{"https://c.example", PermissionKind::camera};
  // b is left out on purpose: it plays the row that went away in the rebuild.
  const std::vector<SavedPermissionKey> keys{a, c};
  struct Case {
    const char* name;
    std::optional<SavedPermissionKey> focused;
    std::optional<std::size_t> pending;
    std::optional<std::size_t> row;
  };
  const Case cases[] = {
      {"the focused row moved", c, std::nullopt, 1},        {"the focused row outranks the position", a, 1, 0},
      {"the focused row went: the same position", b, 1, 1}, {"past the end: the last row", b, 2, 1},
      {"neither: nothing", b, std::nullopt, std::nullopt},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(savedPermissionFocusAfterRebuild(keys, each.focused, each.pending), each.row) << each.name;
  }
  EXPECT_EQ(savedPermissionFocusAfterRebuild({}, a, 0), std::nullopt);
}

}  // namespace
}  // namespace velmora::privacy
