#include <gtest/gtest.h>

#include "core/rules/folders/FolderRules.hpp"
#include "core/rules/tests/ListEntries.hpp"

namespace folders = velmora_core::folders;
namespace vi = velmora_interface;
using velmora_test::folder;
using velmora_test::tab;

namespace {

vi::ShownRow folderRow(std::uint64_t id) { return {vi::ShownRow::Folder{id}}; }
vi::ShownRow tabRow(std::uint64_t id, bool indented) { return {vi::ShownRow::Tab{id, indented}}; }

}  // namespace

TEST(FolderRules, ShownRowsAndTabs) {
  struct Case {
    std::vector<vi::ListEntry> entries;
    std::optional<std::uint64_t> active;
    std::vector<vi::ShownRow> rows;
    std::vector<std::uint64_t> tabs;
  };
  const Case cases[] = {
      {{folder(1, true, {7, 9}), tab(3)},
       std::nullopt,
       {folderRow(1), tabRow(7, true), tabRow(9, true), tabRow(3, false)},
       {7, 9, 3}},
      {{folder(1, false, {7, 9, 11})}, 9, {folderRow(1), tabRow(9, true)}, {9}},
      {{folder(1, false, {7, 9, 11})}, 3, {folderRow(1)}, {}},
      {{folder(1, false, {7, 9, 11})}, std::nullopt, {folderRow(1)}, {}},
      {{folder(1, true, {}), tab(2)}, std::nullopt, {folderRow(1), tabRow(2, false)}, {2}},
      {{}, 1, {}, {}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(folders::shown_rows(cases[i].entries, cases[i].active), cases[i].rows) << "case " << i;
    EXPECT_EQ(folders::shown_tabs(cases[i].entries, cases[i].active), cases[i].tabs) << "case " << i;
  }
}

TEST(FolderRules, FolderName) {
  struct Case {
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"  Reading  ", "Reading"},
      {" \t\u3000", "Old"},
      {"", "Old"},
      {std::string(50, 'f'), std::string(40, 'f')},
      {std::string(38, 'f') + "  " + std::string(10, 'g'), std::string(38, 'f')},
  };
  for (const Case& c : cases) EXPECT_EQ(folders::folder_name(c.input, "Old"), c.expected) << c.input;
}
