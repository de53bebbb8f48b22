/*
 * Checks the rules that choose a position or a neighbour when tabs are opened, closed, put to rest
 * or stepped through. opened_tab_place finds where a new tab goes from the list and the record of
 * which tab opened which. tab_after_close and rest_outcome name the tab to be active afterwards,
 * treating pinned copies and list tabs as separate rows. tabs_to_close_others and adjacent_tab
 * work on one list alone. An empty optional is a real answer here, so the cases state it
 * explicitly.
 */
#include <gtest/gtest.h>

#include "core/rules/tabs/TabPlacement.hpp"
#include "core/rules/tests/ListEntries.hpp"

namespace tabs = velmora_core::tabs;
namespace vi = velmora_interface;
using tabs::OpenerKind;
using velmora_test::tab;
using vi::TabRest;
using Ids = std::vector<std::uint64_t>;
using OptId = std::optional<std::uint64_t>;

namespace {

vi::ListEntry openFolder(std::uint64_t id, std::vector<std::uint64_t> ids) {
  return {vi::ListEntry::Folder{id, true, std::move(ids)}};
}
vi::TabPlace after(std::uint64_t id) { return {vi::TabPlace::After{id}}; }
const vi::TabPlace top{vi::TabPlace::Top{}};

}  // namespace

TEST(TabPlacement, OpenedTabPlace) {
  struct Case {
    const char* name;
    std::vector<vi::ListEntry> entries;
    std::vector<vi::OpenedTab> openedBy;
    std::uint64_t opener;
    OpenerKind kind;
    std::optional<vi::TabPlace> expected;
  };
  // A new tab goes after the unbroken run of tabs from the same opener, which keeps links in the
  // order they were opened. Pairs are tab, then opener: with {5, 1} and {6, 1} over 1 5 2 6, the
  // run from 1 ends at 2, so the place is after 5. An opener inside a folder has its run followed
  // there. A pinned opener is not in the list, so its run is counted from the top, and without one
  // the place is Top.
  const Case cases[] = {
      {"last tab of the list", {tab(1), tab(2)}, {}, 2, OpenerKind::listed, after(2)},
      {"second link after the first", {tab(1), tab(5), tab(2)}, {{5, 1}}, 1, OpenerKind::listed, after(5)},
      {"third after the second", {tab(1), tab(5), tab(6), tab(2)}, {{5, 1}, {6, 1}}, 1, OpenerKind::listed, after(6)},
      {"a broken run ends at the break",
       {tab(1), tab(5), tab(2), tab(6)},
       {{5, 1}, {6, 1}},
       1,
       OpenerKind::listed,
       after(5)},
      {"a folder ends the run", {tab(1), openFolder(9, {5})}, {{5, 1}}, 1, OpenerKind::listed, after(1)},
      {"inside a folder", {tab(3), openFolder(9, {4, 1, 5, 8})}, {{5, 1}}, 1, OpenerKind::listed, after(5)},
      {"top level before folders", {openFolder(9, {1}), tab(1)}, {}, 1, OpenerKind::listed, after(1)},
      {"opener nowhere", {tab(1), openFolder(9, {2})}, {}, 7, OpenerKind::listed, std::nullopt},
      {"pinned opener, first entry a folder", {openFolder(9, {5}), tab(6)}, {{6, 100}}, 100, OpenerKind::pinned, top},
      {"pinned opener, empty list", {}, {}, 100, OpenerKind::pinned, top},
      {"pinned opener, its run at the top",
       {tab(5), tab(6), tab(7)},
       {{5, 100}, {6, 100}},
       100,
       OpenerKind::pinned,
       after(6)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tabs::opened_tab_place(c.entries, c.openedBy, c.opener, c.kind), c.expected) << c.name;
  }
}

TEST(TabPlacement, TabAfterClose) {
  struct Case {
    const char* name;
    Ids pinned;
    Ids tabs;
    OptId active;
    std::uint64_t closing;
    OptId returningTo;
    OptId expected;
  };
  // Closing a tab that is not active leaves the active one alone. Otherwise returningTo wins if it
  // is still present and is not the closing tab; then comes the next tab, or the previous one at
  // the end. Pinned copy 11 hands over to list tab 1 and not to copy 10, and the only list tab
  // leaves nothing active instead of falling back to a pinned copy.
  const Case cases[] = {
      {"background tab", {}, {1, 2, 3}, 2, 3, std::nullopt, 2},
      {"background tab, nothing active", {}, {1, 2, 3}, std::nullopt, 3, std::nullopt, std::nullopt},
      {"active middle tab", {}, {1, 2, 3}, 2, 2, std::nullopt, 3},
      {"active last tab", {10}, {1, 2, 3}, 3, 3, std::nullopt, 2},
      {"only tab, with pinned copies", {10, 11}, {1}, 1, 1, std::nullopt, std::nullopt},
      {"last pinned copy", {10, 11}, {1, 2}, 11, 11, std::nullopt, 1},
      {"only pinned copy, empty list", {10}, {}, 10, 10, std::nullopt, std::nullopt},
      {"returning to the opener", {10}, {1, 2, 3}, 3, 3, 10, 10},
      {"returning to a closed tab", {}, {1, 2, 3}, 1, 1, 99, 2},
      {"returning to itself", {}, {1, 2, 3}, 1, 1, 1, 2},
      {"closing a tab in neither list", {}, {1, 2}, 9, 9, 1, 9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tabs::tab_after_close(c.pinned, c.tabs, c.active, c.closing, c.returningTo), c.expected) << c.name;
  }
}

TEST(TabPlacement, RestOutcome) {
  using Entries = std::vector<vi::TabRestEntry>;
  const auto awake = [](std::uint64_t id, bool shown = true) {
    return vi::TabRestEntry{id, true, TabRest::awake, shown};
  };
  const auto resting = [](std::uint64_t id) { return vi::TabRestEntry{id, false, TabRest::resting, true}; };
  const auto noPage = [](std::uint64_t id) { return vi::TabRestEntry{id, false, TabRest::awake, true}; };
  struct Case {
    const char* name;
    Entries pinned;
    Entries tabs;
    OptId active;
    std::uint64_t tab;
    std::optional<vi::RestOutcome> expected;
  };
  // No value means the tab cannot rest, while an outcome holding no id means it can and nothing is
  // active afterwards. An active tab needs another to take over that is awake and shown: with 1
  // resting and 3 hidden, 2 has to stay awake. A list tab cannot hand over to a pinned copy, but a
  // pinned copy can hand over to the list.
  const Case cases[] = {
      {"no page", {}, {noPage(1), awake(2)}, 2, 1, std::nullopt},
      {"already resting", {}, {vi::TabRestEntry{1, true, TabRest::resting, true}, awake(2)}, 2, 1, std::nullopt},
      {"unknown tab", {}, {awake(1)}, 1, 9, std::nullopt},
      {"background tab", {}, {awake(1), awake(2)}, 2, 1, vi::RestOutcome{2}},
      {"background tab, nothing active", {}, {awake(1)}, std::nullopt, 1, vi::RestOutcome{std::nullopt}},
      {"active first tab", {}, {awake(1), awake(2), awake(3)}, 1, 1, vi::RestOutcome{2}},
      {"active last tab", {}, {awake(1), awake(2), awake(3)}, 3, 3, vi::RestOutcome{2}},
      {"others rest or are hidden", {}, {resting(1), awake(2), awake(3, false)}, 2, 2, std::nullopt},
      {"a candidate needs no page", {}, {awake(1), noPage(2)}, 1, 1, vi::RestOutcome{2}},
      {"list tabs never take pinned copies", {awake(10)}, {awake(1)}, 1, 1, std::nullopt},
      {"a pinned copy hands over to the list", {awake(10)}, {awake(1)}, 10, 10, vi::RestOutcome{1}},
  };
  for (const Case& c : cases) EXPECT_EQ(tabs::rest_outcome(c.pinned, c.tabs, c.active, c.tab), c.expected) << c.name;
}

TEST(TabPlacement, CloseOthersAndAdjacentTab) {
  const std::vector<vi::ListEntry> entries{tab(1), openFolder(9, {4, 5}), tab(2), tab(3)};
  // Only loose tabs are closed: 4 and 5 stay in their folder whether the tab to keep is loose or
  // one of them.
  EXPECT_EQ(tabs::tabs_to_close_others(entries, 2), (Ids{1, 3}));
  EXPECT_EQ(tabs::tabs_to_close_others(entries, 4), (Ids{1, 2, 3}));

  const Ids ids{1, 2, 3};
  // Steps wrap at both ends, so next after 3 is 1. With no current tab, next starts at the first;
  // with an unknown one, previous starts at the last.
  EXPECT_EQ(tabs::adjacent_tab(ids, 3, vi::TabStep::next), 1u);
  EXPECT_EQ(tabs::adjacent_tab(ids, 1, vi::TabStep::previous), 3u);
  EXPECT_EQ(tabs::adjacent_tab(ids, std::nullopt, vi::TabStep::next), 1u);
  EXPECT_EQ(tabs::adjacent_tab(ids, 9, vi::TabStep::previous), 3u);
  EXPECT_EQ(tabs::adjacent_tab({}, 1, vi::TabStep::next), std::nullopt);
}
