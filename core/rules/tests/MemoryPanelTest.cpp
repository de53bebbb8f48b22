#include <gtest/gtest.h>

#include "core/rules/memory/MemoryPanel.hpp"

namespace vi = velmora_interface;
using velmora_core::memory::panel::memory_panel;
using vi::TabRest;

namespace {

vi::TabUse tab(std::uint64_t id, std::optional<std::uint64_t> bytes, std::uint64_t lastFront = 0,
               TabRest rest = TabRest::awake, bool hasPage = true, bool active = false) {
  return {id, hasPage, rest, active, false, lastFront, bytes};
}

std::vector<std::uint64_t> rowIds(const vi::MemoryPanel& panel) {
  std::vector<std::uint64_t> ids;
  for (const auto& row : panel.rows) ids.push_back(row.tab);
  return ids;
}

}  // namespace

TEST(MemoryPanel, PanelOrderWithoutKeptRows) {
  const std::vector<vi::TabUse> tabs{
      tab(1, std::nullopt, 5),
      tab(2, 100, 9, TabRest::awake, true, true),
      tab(3, 100, 7),
      tab(4, 300, 1),
      tab(5, 100, 3),
      tab(6, std::nullopt, 2, TabRest::waking),
      tab(7, 50, 0, TabRest::resting),
      tab(8, 10, 0, TabRest::awake, false),
  };
  const vi::MemoryPanel panel = memory_panel(tabs, {}, 1000, 0);
  // Largest first; equal figures by front key with the active tab last; no figure after them.
  EXPECT_EQ(rowIds(panel), (std::vector<std::uint64_t>{4, 5, 3, 2, 6, 1}));
  EXPECT_EQ(panel.awakeBytes, 600u);
  EXPECT_EQ(panel.awakeFigure, "0 MB");
  EXPECT_EQ(panel.itselfBytes, 400u);
  ASSERT_TRUE(panel.offer);
  EXPECT_EQ(panel.offer->tabs, (std::vector<std::uint64_t>{4, 5, 1, 3}));
}

TEST(MemoryPanel, KeptRowsKeepTheirPlaces) {
  const std::vector<vi::TabUse> tabs{tab(1, 100, 1), tab(2, std::nullopt, 2, TabRest::resting, false), tab(3, 500, 3),
                                     tab(4, std::nullopt, 4, TabRest::awake, false), tab(5, 50, 5, TabRest::resting)};
  // 9 has closed, 4 has no page and is awake, 2 is listed twice, 5 rests but keeps its row.
  const vi::MemoryPanel panel = memory_panel(tabs, {1, 9, 2, 4, 2, 5}, 700, 0);
  EXPECT_EQ(rowIds(panel), (std::vector<std::uint64_t>{1, 2, 5, 3}));
  EXPECT_EQ(panel.rows[1], (vi::PanelRow{2, TabRest::resting, std::nullopt, std::nullopt}));
  EXPECT_EQ(panel.rows[2], (vi::PanelRow{5, TabRest::resting, std::nullopt, std::nullopt}));
  EXPECT_EQ(panel.awakeBytes, 600u);
  EXPECT_EQ(panel.itselfBytes, 100u);
}

TEST(MemoryPanel, NoFigureMeansNoTotals) {
  const vi::MemoryPanel panel = memory_panel({tab(1, std::nullopt, 1), tab(2, std::nullopt, 2)}, {}, 500, 100);
  EXPECT_EQ(rowIds(panel), (std::vector<std::uint64_t>{1, 2}));
  EXPECT_FALSE(panel.awakeBytes || panel.awakeFigure || panel.itselfBytes || panel.itselfFigure);
  ASSERT_TRUE(panel.offer);
  EXPECT_EQ(panel.offer->freesBytes, 100u);

  // Figures above the total leave the browser's own share at 0.
  const vi::MemoryPanel over = memory_panel({tab(1, 300)}, {}, 200, 0);
  EXPECT_EQ(over.itselfBytes, 0u);
}
