/*
 * Checks the entries for nest names, nest order, memory figures and tab lists. They work on their
 * arguments alone, so the tests encode lists and optionals, make the call and decode the answer,
 * with no store or handle. Most results are optional, and an empty one is an ordinary answer with
 * a successful status. Malformed input instead fills the error buffer with a text naming the
 * argument.
 */
#include <gtest/gtest.h>

#include "core/interface/BufferMemory.hpp"
#include "core/interface/tests/EntryResult.hpp"

namespace vi = velmora_interface;
using velmora_core::exporting::makeBuffer;

using velmora_test::encodedArgument;
using velmora_test::takeSuccess;
using velmora_test::takeText;
using OptText = std::optional<std::string>;

TEST(TabEntries, NestNameThroughTheEntry) {
  CoreCallStatus status{};
  // The outer spaces are trimmed but the capitals stay as typed, and "Home" does not clash.
  const CoreBuffer out = vi::velmora_core_call_nest_name(makeBuffer("  WORK  "),
                                                         encodedArgument(std::vector<std::string>{"Home"}), &status);
  EXPECT_EQ(takeSuccess<OptText>(out, status), OptText("WORK"));

  CoreCallStatus clash{};
  // "home" and " Home" are the same name once case and outer spaces are ignored. The clash yields
  // no name, yet the call itself succeeds.
  const CoreBuffer none =
      vi::velmora_core_call_nest_name(makeBuffer("home"), encodedArgument(std::vector<std::string>{" Home"}), &clash);
  EXPECT_EQ(takeSuccess<OptText>(none, clash), std::nullopt);
}

TEST(TabEntries, AdjacentAndAfterDeleteThroughTheEntries) {
  const std::vector<std::string> ids{"A", "B", "C"};
  CoreCallStatus status{};
  // Stepping back from the first nest wraps round to the last.
  const CoreBuffer previous = vi::velmora_core_call_adjacent_nest(encodedArgument(ids), encodedArgument(OptText("A")),
                                                                  encodedArgument(vi::TabStep::previous), &status);
  EXPECT_EQ(takeSuccess<OptText>(previous, status), OptText("C"));

  CoreCallStatus after{};
  // C is the last in the list and has no successor, so the choice falls on B before it.
  const CoreBuffer shown = vi::velmora_core_call_nest_after_delete(encodedArgument(ids), encodedArgument(OptText("C")),
                                                                   makeBuffer("C"), &after);
  EXPECT_EQ(takeSuccess<OptText>(shown, after), OptText("B"));
}

TEST(TabEntries, NestAndFolderFiguresAgree) {
  // 1073741824 is 1024 × 1024 × 1024, hence "1.00 GB" in binary units, unlike the decimal
  // site-data figure. The resting tab has no figure and adds nothing.
  const std::vector<vi::NestTabUse> tabs{{1073741824, vi::TabRest::awake}, {std::nullopt, vi::TabRest::resting}};
  CoreCallStatus nestStatus{};
  CoreCallStatus folderStatus{};
  const CoreBuffer nest = vi::velmora_core_call_nest_figure(encodedArgument(tabs), &nestStatus);
  const CoreBuffer folder = vi::velmora_core_call_folder_figure(encodedArgument(tabs), &folderStatus);
  EXPECT_EQ(takeSuccess<OptText>(nest, nestStatus), OptText("1.00 GB"));
  EXPECT_EQ(takeSuccess<OptText>(folder, folderStatus), OptText("1.00 GB"));
}

TEST(TabEntries, MalformedListIsRefusedNamingTheArgument) {
  CoreCallStatus status{};
  const std::uint8_t junk[] = {0xFF, 0xFF, 0xFF};
  // The name is well formed, so the message has to point at the list, 'others'.
  vi::velmora_core_call_nest_name(makeBuffer("x"), makeBuffer(std::span<const std::uint8_t>(junk)), &status);
  EXPECT_EQ(status.code, 2);
  const std::string message = takeText(status.errorBuf);
  EXPECT_NE(message.find("'others'"), std::string::npos) << message;
}

TEST(TabEntries, RowsAndPlacesThroughTheEntries) {
  const std::vector<vi::ListEntry> entries{{vi::ListEntry::Folder{1, false, {7, 9, 11}}}, {vi::ListEntry::Tab{3}}};
  CoreCallStatus rowsStatus{};
  const auto rows = takeSuccess<std::vector<std::uint64_t>>(
      vi::velmora_core_call_shown_tabs(encodedArgument(entries), encodedArgument(std::optional<std::uint64_t>(9)),
                                       &rowsStatus),
      rowsStatus);
  // With its flag false, the folder contributes only the selected tab 9 and hides 7 and 11. Tab 3
  // lies outside the folder and follows in list order.
  EXPECT_EQ(rows, (std::vector<std::uint64_t>{9, 3}));

  CoreCallStatus nameStatus{};
  // A name of spaces alone counts as empty, so the second argument is used.
  EXPECT_EQ(takeText(vi::velmora_core_call_folder_name(makeBuffer("   "), makeBuffer("Reading"), &nameStatus)),
            "Reading");
  EXPECT_EQ(nameStatus.code, 0);

  CoreCallStatus placeStatus{};
  const auto place = takeSuccess<std::optional<vi::TabPlace>>(
      vi::velmora_core_call_opened_tab_place(encodedArgument(entries), encodedArgument(std::vector<vi::OpenedTab>{}),
                                             100, 1, &placeStatus),
      placeStatus);
  // No opened tabs are listed to place the new one after, so it goes to the top.
  EXPECT_EQ(place, vi::TabPlace{vi::TabPlace::Top{}});

  CoreCallStatus closeStatus{};
  const auto next = takeSuccess<std::optional<std::uint64_t>>(
      vi::velmora_core_call_tab_after_close(encodedArgument(std::vector<std::uint64_t>{10}),
                                            encodedArgument(std::vector<std::uint64_t>{1, 2}),
                                            encodedArgument(std::optional<std::uint64_t>(10)), 10,
                                            encodedArgument(std::optional<std::uint64_t>()), &closeStatus),
      closeStatus);
  // Tab 10 was the only one in its list, so the selection moves to the first tab of the other
  // list.
  EXPECT_EQ(next, 1u);

  CoreCallStatus badStatus{};
  // As a Boolean byte, 3 is refused just as 2 is in the store tests.
  vi::velmora_core_call_opened_tab_place(encodedArgument(entries), encodedArgument(std::vector<vi::OpenedTab>{}), 100,
                                         3, &badStatus);
  EXPECT_NE(takeText(badStatus.errorBuf).find("'from_pinned'"), std::string::npos);
}
