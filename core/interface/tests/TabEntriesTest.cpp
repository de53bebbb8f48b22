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
  const CoreBuffer out = vi::velmora_core_call_nest_name(makeBuffer("  WORK  "),
                                                         encodedArgument(std::vector<std::string>{"Home"}), &status);
  EXPECT_EQ(takeSuccess<OptText>(out, status), OptText("WORK"));

  CoreCallStatus clash{};
  const CoreBuffer none =
      vi::velmora_core_call_nest_name(makeBuffer("home"), encodedArgument(std::vector<std::string>{" Home"}), &clash);
  EXPECT_EQ(takeSuccess<OptText>(none, clash), std::nullopt);
}

TEST(TabEntries, AdjacentAndAfterDeleteThroughTheEntries) {
  const std::vector<std::string> ids{"A", "B", "C"};
  CoreCallStatus status{};
  const CoreBuffer previous = vi::velmora_core_call_adjacent_nest(encodedArgument(ids), encodedArgument(OptText("A")),
                                                                  encodedArgument(vi::TabStep::previous), &status);
  EXPECT_EQ(takeSuccess<OptText>(previous, status), OptText("C"));

  CoreCallStatus after{};
  const CoreBuffer shown = vi::velmora_core_call_nest_after_delete(encodedArgument(ids), encodedArgument(OptText("C")),
                                                                   makeBuffer("C"), &after);
  EXPECT_EQ(takeSuccess<OptText>(shown, after), OptText("B"));
}

TEST(TabEntries, NestAndFolderFiguresAgree) {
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
  vi::velmora_core_call_nest_name(makeBuffer("x"), makeBuffer(std::span<const std::uint8_t>(junk)), &status);
  EXPECT_EQ(status.code, 2);
  const std::string message = takeText(status.errorBuf);
  EXPECT_NE(message.find("'others'"), std::string::npos) << message;
}
