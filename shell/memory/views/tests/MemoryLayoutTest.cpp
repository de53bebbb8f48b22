#include <gtest/gtest.h>

#include "shell/memory/views/MemoryLayout.hpp"

namespace velmora::memory::layout {
namespace {

TEST(MemoryLayoutTest, MeterRowsRiseFromTheBottom) {
  const auto frames = meter({224, kMeterHeight}, 2);
  ASSERT_TRUE(frames);
  // Status row 18 at the content's bottom (8 up), figure row 8 above it, the scene 8 above that.
  EXPECT_EQ(frames->statusRow, (kit::Rect{8, 74, 208, 18}));
  EXPECT_EQ(frames->figureRow, (kit::Rect{8, 50, 208, 16}));
  EXPECT_EQ(frames->treeline, (kit::Rect{8, 8, 208, 30}));
  EXPECT_EQ(frames->track, (kit::Rect{8, 34, 208, 8}));  // the trees stand behind its top 4 points
  EXPECT_EQ(frames->dot, (kit::Rect{8, 79, 8, 8}));
  EXPECT_FALSE(meter({16, 100}, 2));
  EXPECT_FALSE(meter({100, 16}, 2));
}

TEST(MemoryLayoutTest, FillAndBirdFollowTheShare) {
  const kit::Rect track{8, 34, 208, 8};
  const struct {
    double fraction;
    double fillWidth;
    double birdX;
  } cases[] = {
      {0.5, 103, 8 + 104 - 24},
      {0.02, 4, 8},  // the bird never leaves the track's left end
      {-1, 0, 8},
      {1.7, 206, 8 + 208 - 24},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(meterFill(track, c.fraction, 2), (kit::Rect{9, 35, c.fillWidth, 6})) << c.fraction;
    EXPECT_EQ(meterBird(track, c.fraction, 2), (kit::Rect{c.birdX, 16, 24, 18})) << c.fraction;
  }
}

TEST(MemoryLayoutTest, OnlyAFillThatMovesADevicePixelIsWorthAFrame) {
  const kit::Rect track{8, 34, 208, 8};  // 206 points of fill inside
  const struct {
    double from, to, scale;
    bool moves;
  } cases[] = {
      {0.5, 0.5, 1, false},   {0.5, 0.501, 1, false},  // a new reading a fraction of a pixel away
      {0.5, 0.502, 1, false}, {0.5, 0.502, 2, true},   // half a point is a whole pixel at scale 2
      {0.5, 0.51, 1, true},   {0.05, 0.06, 1, true},   // the fill grows while the bird stays at the track's left end
      {0, 0.002, 1, false},   {1.2, 1.5, 1, false},    // both beyond the budget: a full track either way
      {0.9, 0.2, 1, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(meterFillMoves(track, c.from, c.to, c.scale), c.moves) << c.from << " -> " << c.to << " @" << c.scale;
}

TEST(MemoryLayoutTest, AFillsStepIsTheFurthestItsEndOrTheBirdMovesInDevicePixels) {
  const kit::Rect track{8, 34, 208, 8};  // 206 points of fill inside, the bird over 208
  const struct {
    double from, to, scale;
    int step;
  } cases[] = {
      {0.5, 0.5, 1, 0},
      {0.5, 0.501, 1, 0},
      {0.5, 0.505, 1, 1},
      {0.505, 0.5, 1, 1},
      // A point is two pixels at scale 2.
      {0.5, 0.505, 2, 2},
      {0.5, 0.52, 1, 4},
      {0.9, 0.2, 1, 145},
      // The bird stays at the track's left end while the fill grows.
      {0.05, 0.06, 1, 2},
      // Both beyond the budget: a full track either way.
      {1.2, 1.5, 1, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(meterFillStep(track, c.from, c.to, c.scale), c.step) << c.from << " -> " << c.to << " @" << c.scale;
}

TEST(MemoryLayoutTest, ArtViewBoxMapsOntoTheTreeline) {
  EXPECT_EQ(treelineMap({0, 0, 240, 30}, {8, 8, 120, 30}), (ArtMap{0.5, 1, 8, 8}));
  EXPECT_EQ(treelineMap({10, -5, 100, 60}, {0, 0, 200, 30}), (ArtMap{2, 0.5, -20, 2.5}));
}

TEST(MemoryLayoutTest, PanelHeights) {
  const struct {
    int lines;
    bool offer;
    int rows;
    double height;
  } cases[] = {
      {1, false, 0, 241},      {2, false, 0, 259},  // a wrapped sentence: 18 taller
      {1, true, 0, 302},       {1, true, 3, 302 + 90 + 4 + 8},
      {1, false, 1, 241 + 38},
  };
  for (const auto& c : cases) EXPECT_EQ(panelHeight(c.lines, c.offer, c.rows), c.height);
}

TEST(MemoryLayoutTest, PanelBands) {
  auto frames = panel({360, panelHeight(1, true, 2)}, 1, true, 2);
  EXPECT_EQ(frames.budgetBand, 147);
  EXPECT_EQ(frames.topDivider, 191);
  EXPECT_EQ(frames.headingBand, 208);
  EXPECT_EQ(frames.scroll, (kit::Rect{17, 232, 326, 62}));
  EXPECT_EQ(frames.bottomDivider, 224 + 70 + 16);
  EXPECT_EQ(frames.offerBand, 327);
  EXPECT_EQ(frames.offerBand + 28 + 17, panelHeight(1, true, 2));
  // Squeezed: the list band shrinks to nothing.
  frames = panel({360, 250}, 1, true, 2);
  EXPECT_FALSE(frames.scroll);
  frames = panel({360, 310}, 1, true, 2);
  EXPECT_EQ(frames.scroll, (kit::Rect{17, 232, 326, 0}));
  EXPECT_EQ(panelList(326, 2), (std::vector<kit::Rect>{{0, 0, 326, 30}, {0, 32, 326, 30}}));
}

TEST(MemoryLayoutTest, PanelRowColumns) {
  // 326 wide: the Rest column starts at 270.
  PanelRowText text{300, 18, 40.2, 16, std::nullopt, 0};
  auto frames = panelRow({326, 30}, true, text, 2);
  EXPECT_EQ(frames.tile, (kit::Rect{0, 5, 20, 20}));
  EXPECT_EQ(frames.title, (kit::Rect{26, 6, 174 + 4, 18}));  // at most 270 − 60 − 36
  EXPECT_EQ(frames.figure, (kit::Rect{270 - 8 - 41 - 2, 7, 45, 16}));
  EXPECT_EQ(frames.rest, (kit::Rect{270, 3, 56, 24}));
  EXPECT_FALSE(frames.slot);
  // Without figures the title runs over the figure column; the slot word is centred in the Rest column.
  text = {300, 18, std::nullopt, 0, 70, 18};
  frames = panelRow({326, 30}, false, text, 2);
  EXPECT_EQ(frames.title.width, 234 + 4);
  EXPECT_FALSE(frames.figure);
  EXPECT_EQ(frames.slot, (kit::Rect{268, 6, 60, 18}));  // never wider than 56
  text.titleWidth = 500;
  EXPECT_EQ(panelRow({20, 30}, false, text, 2).title.width, 4);
}

TEST(MemoryLayoutTest, NoticeGrowsWithItsOfferLine) {
  EXPECT_EQ(noticeSize(1), (kit::Size{400, 146}));
  EXPECT_EQ(noticeSize(3), (kit::Size{400, 182}));
  NoticeText text{18, 16, 16, 90, 80};
  const auto frames = notice(400, 2, text, 2);
  EXPECT_EQ(frames.dot, (kit::Rect{17, 22, 8, 8}));
  EXPECT_EQ(frames.title, (kit::Rect{29, 17, 356, 18}));
  EXPECT_EQ(frames.figure, (kit::Rect{15, 39, 370, 16}));
  EXPECT_EQ(frames.line, (kit::Rect{15, 67, 370, 36}));
  EXPECT_EQ(frames.rest, (kit::Rect{17, 119, 90, 28}));
  EXPECT_EQ(frames.notNow, (kit::Rect{303, 119, 80, 28}));
  EXPECT_EQ(frames.frees, (kit::Rect{117, 125, 303 - 12 - 119 + 4, 16}));
  EXPECT_EQ(frames.rest.y + 28 + 17, noticeSize(2).height);
  EXPECT_EQ(lineCount(18), 1);
  EXPECT_EQ(lineCount(20), 1);
  EXPECT_EQ(lineCount(36), 2);
  EXPECT_EQ(lineCount(54), 3);
  EXPECT_EQ(lineCount(0), 1);
}

TEST(MemoryLayoutTest, OfferRows) {
  EXPECT_EQ(sidebarOfferRow(224, 90, 16, 2), (OfferRowFrames{{8, 0, 90, 28}, {104, 6, 110 + 4, 16}}));
  // A narrow sidebar: the figure's room goes to 0, the button keeps its width.
  EXPECT_EQ(sidebarOfferRow(100, 90, 16, 2).frees.width, 4);
  EXPECT_EQ(panelOfferRow({326, 28}, 90, 16, 2), (OfferRowFrames{{0, 0, 90, 28}, {96, 6, 228 + 4, 16}}));
}

}  // namespace
}  // namespace velmora::memory::layout
