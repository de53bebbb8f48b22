/*
 * Checks how a tab tile, a sidebar row and a drop outline are decided, by comparing returned
 * values and not drawn pixels. Titles give tile letters, row states give a fill, a close button
 * and a label, and a rectangle with a radius gives the outline's pieces. The cases are independent
 * and share no fixture.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "shell/browser/TabTile.hpp"
#include "shell/sidebar/OutlinePath.hpp"
#include "shell/sidebar/RowLooks.hpp"

namespace velmora::sidebar {
namespace {

using kit::ColorToken;

TEST(TabTileTest, FirstCharacterUpperCased) {
  struct Case {
    std::string title;
    std::string letter;
  };
  const std::vector<Case> cases{
      {"", ""},
      {"example", "E"},
      {"éclair", "É"},
      {"e\u0301clair", "E\u0301"},  // a base letter and its combining accent stay together
      {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA x", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"},  // a flag is one character
      {"ßtraße", "SS"},
      {"1 news", "1"},
      {"\xFF\xFE", ""},
      {"\u2068\u202Egnp\u2069", "G"},  // what shows as nothing comes before no letter
      {"\u200B\u200D", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(browser::tileLetter(c.title), c.letter);
  }
  // Tiles built separately from the same letter compare equal, while a tile with an empty letter
  // must still differ from the mark.
  EXPECT_EQ(browser::TabTile::letter("A"), browser::TabTile::letter("A"));
  EXPECT_NE(browser::TabTile::letter(""), browser::TabTile::mark());
  EXPECT_EQ(browser::TabTile::mark(), browser::TabTile::mark());
}

TEST(RowLooksTest, FillsAndTrailingLayout) {
  EXPECT_EQ(rowFill(Raised::no, Lifted::no, Hovered::no), std::nullopt);
  EXPECT_EQ(rowFill(Raised::no, Lifted::no, Hovered::yes), ColorToken::ground);
  // Raised or lifted wins over hovered, so a raised row under the pointer keeps its raised fill.
  EXPECT_EQ(rowFill(Raised::yes, Lifted::no, Hovered::yes), ColorToken::raised);
  EXPECT_EQ(rowFill(Raised::no, Lifted::yes, Hovered::no), ColorToken::raised);

  EXPECT_TRUE(showsCloseButton(Lifted::no, true, Hovered::no));
  EXPECT_TRUE(showsCloseButton(Lifted::no, false, Hovered::yes));
  EXPECT_FALSE(showsCloseButton(Lifted::no, false, Hovered::no));
  // Lifted overrides both other reasons to show the button.
  EXPECT_FALSE(showsCloseButton(Lifted::yes, true, Hovered::yes));

  using T = TrailingLayout;
  // The first flag stands for the figure and the second for the close button: the title ends
  // before the leftmost one present.
  EXPECT_EQ(trailingLayout(false, false), (T{T::Title::atEnd, T::Figure::atEnd}));
  EXPECT_EQ(trailingLayout(false, true), (T{T::Title::beforeClose, T::Figure::beforeClose}));
  EXPECT_EQ(trailingLayout(true, false), (T{T::Title::beforeFigure, T::Figure::atEnd}));
  EXPECT_EQ(trailingLayout(true, true), (T{T::Title::beforeFigure, T::Figure::beforeClose}));

  EXPECT_EQ(rowLabel("News", std::nullopt), "News");
  EXPECT_EQ(rowLabel("News", std::string("resting")), "News, resting");
}

TEST(OutlinePathTest, SidesAndCornerDashes) {
  // Radius 0 leaves four sides and no arcs, and the last side ends where the first began.
  const auto square = outlinePath({0.5, 0.5, 99, 29}, 0);
  ASSERT_EQ(square.size(), 4U);
  EXPECT_EQ(square[0].from, (Point{0.5, 0.5}));
  EXPECT_EQ(square[0].to, (Point{99.5, 0.5}));
  EXPECT_EQ(square[3].to, (Point{0.5, 0.5}));

  const auto rounded = outlinePath({0.5, 0.5, 99, 29}, 6);
  ASSERT_EQ(rounded.size(), 8U);
  // Sides are shortened by the radius at each corner: 0.5 + 6 = 6.5.
  EXPECT_EQ(rounded[0].from, (Point{6.5, 0.5}));
  EXPECT_EQ(rounded[1].from, (Point{99.5, 6.5}));
  // The four sides come first, so index 4 is the first corner, at the top right: its centre is
  // (99.5 - 6, 0.5 + 6).
  const OutlinePiece& corner = rounded[4];
  EXPECT_EQ(corner.kind, OutlinePiece::Kind::arc);
  EXPECT_EQ(corner.centre, (Point{93.5, 6.5}));
  // A dash of 3 on a radius of 6: half a radian, centred on the diagonal.
  EXPECT_DOUBLE_EQ(corner.endAngle - corner.startAngle, 0.5);
  EXPECT_DOUBLE_EQ((corner.endAngle + corner.startAngle) / 2, -std::numbers::pi / 4);
  // A short rectangle limits the radius to half its height, and the arc to a quarter turn.
  const auto thin = outlinePath({0, 0, 100, 2}, 6);
  // The radius drops to 2 / 2 = 1, where a dash of 3 would span 3 radians, so it is cut to pi / 2.
  EXPECT_EQ(thin[4].radius, 1);
  EXPECT_DOUBLE_EQ(thin[4].endAngle - thin[4].startAngle, std::numbers::pi / 2);
}

}  // namespace
}  // namespace velmora::sidebar
