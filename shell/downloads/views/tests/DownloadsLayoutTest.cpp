#include <gtest/gtest.h>

#include "shell/downloads/views/DownloadsLayout.hpp"

namespace velmora::downloads::layout {
namespace {

using S = DownloadState;

TEST(DownloadsLayoutTest, PanelHeightsFollowTheRows) {
  const struct {
    std::vector<S> rows;
    double height;
  } cases[] = {
      {{}, 120},
      {{S::running}, 102 + 1 + 71},
      {{S::finished, S::failed}, 102 + 1 + 2 * 59},
      {{S::stopped, S::running, S::missing, S::finished}, 351},  // 102 + 1 + 71 + 3 × 59
  };
  for (const auto& c : cases) {
    EXPECT_EQ(panelSize(rowsHeight(c.rows)), (kit::Size{400, c.height}));
  }
}

TEST(DownloadsLayoutTest, RowsPlaceTheirParts) {
  // Running: a 71-point row; its content box runs from 11 to 61, mid 36.
  auto running = row({362, 71}, S::running, kit::Size{24, 24}, 18, 18, 2);
  EXPECT_EQ(running.divider, (kit::Rect{0, 0, 362, 1}));
  EXPECT_EQ(running.tile, (kit::Rect{0, 22, 28, 28}));
  EXPECT_EQ(running.symbol, (kit::Rect{4, 26, 20, 20}));
  EXPECT_EQ(running.button, (kit::Rect{338, 24, 24, 24}));
  EXPECT_EQ(running.name, (kit::Rect{38, 11, 326 - 40 + 4, 18}));
  EXPECT_EQ(running.bar, (kit::Rect{40, 33, 286, 6}));
  EXPECT_EQ(running.line, (kit::Rect{38, 43, 290, 18}));
  // Finished: 59 high, mid 30; the button keeps its natural size at the right.
  auto finished = row({362, 59}, S::finished, kit::Size{120, 28}, 17, 17, 2);
  EXPECT_EQ(finished.button, (kit::Rect{242, 16, 120, 28}));
  EXPECT_EQ(finished.name, (kit::Rect{38, 11.5, 242 - 12 - 40 + 4, 17}));
  EXPECT_FALSE(finished.bar);
  EXPECT_EQ(finished.line, (kit::Rect{38, 31.5, 194, 17}));
  // Failed: no button, the text takes the row.
  auto failed = row({362, 59}, S::failed, std::nullopt, 18, 18, 2);
  EXPECT_FALSE(failed.button);
  EXPECT_EQ(failed.name.width, 362 - 40 + 4);
  // No room: the text column is 0 and the labels 4 wide.
  auto narrow = row({50, 71}, S::running, kit::Size{24, 24}, 18, 18, 2);
  EXPECT_EQ(narrow.name.width, 4);
  EXPECT_EQ(narrow.bar->width, 0);
}

TEST(DownloadsLayoutTest, BarFillFollowsTheFraction) {
  EXPECT_EQ(barFill({102, 6}, 0.5, 2), (kit::Rect{1, 1, 50, 4}));
  EXPECT_EQ(barFill({102, 6}, std::nullopt, 2), (kit::Rect{1, 1, 0, 4}));
  EXPECT_EQ(barFill({102, 6}, 1.7, 2), (kit::Rect{1, 1, 100, 4}));
  EXPECT_EQ(barFill({102, 6}, 0.333, 2), (kit::Rect{1, 1, 33.5, 4}));
}

TEST(DownloadsLayoutTest, PanelPlacesListOrEmptyTextAndButtons) {
  PanelInput empty{{400, 120}, std::nullopt, 20, 18, 80, 170, 2};
  auto frames = panel(empty);
  EXPECT_EQ(frames.title, (kit::Rect{15, 17, 370, 20}));
  EXPECT_EQ(frames.empty, (kit::Rect{15, 49, 370, 18}));
  EXPECT_FALSE(frames.scroll);
  EXPECT_EQ(frames.clear, (kit::Rect{5, 79, 80, 28}));
  EXPECT_EQ(frames.open, (kit::Rect{213, 79, 170, 28}));
  // A window too short for 351 points: the list scrolls, the buttons stay below it.
  PanelInput squeezed{{400, 300}, 249, 20, 18, 80, 170, 2};
  frames = panel(squeezed);
  EXPECT_EQ(frames.scroll, (kit::Rect{13, 49, 374, 198}));
  EXPECT_EQ(frames.clear.y, 198 + 49 + 12);
  EXPECT_EQ(frames.clear.y + 28 + 13, 300);
}

// A note stands at the end of the title's line, cut short before it would reach the title.
TEST(DownloadsLayoutTest, ANoteEndsTheTitlesLineAndLeavesTheTitleFree) {
  PanelInput input{{400, 120}, std::nullopt, 20, 18, 80, 170, 2};
  EXPECT_FALSE(panel(input).note);
  input.note = kit::Size{150, 16};
  input.titleWidth = 80;
  EXPECT_EQ(panel(input).note, (kit::Rect{235, 19, 150, 16}));
  input.note = kit::Size{400, 16};
  EXPECT_EQ(panel(input).note, (kit::Rect{107, 19, 278, 16}));
}

TEST(DownloadsLayoutTest, ListStacksRowsUnderEachOther) {
  auto frames = list(400, {S::running, S::finished});
  EXPECT_EQ(frames.rows, (std::vector<kit::Rect>{{4, 0, 366, 71}, {4, 71, 366, 59}}));
  EXPECT_EQ(frames.lastDivider, (kit::Rect{4, 130, 366, 1}));
  EXPECT_EQ(frames.list, (kit::Size{374, 131}));
}

}  // namespace
}  // namespace velmora::downloads::layout
