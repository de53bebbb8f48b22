/*
 * Checks the menus that move a tab to a folder or a Nest, and the marks that tell which one holds
 * it. `flattened` turns a filled menu into plain strings, so that labels, actions, targets and
 * section breaks are compared in one go. The mark test builds the targets itself and compares them
 * as variants.
 */
#include <giomm/init.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "shell/window/MoveMenus.hpp"

namespace velmora::window {
namespace {

std::string stringAttribute(const Glib::RefPtr<Gio::MenuModel>& menu, int index, Gio::MenuModel::Attribute name) {
  const Glib::VariantBase value = menu->get_item_attribute(index, name, Glib::VARIANT_TYPE_STRING);
  // A missing attribute, or one that is not a string, reads as an empty string.
  if (!value) return {};
  return Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(value).get();
}

// Each item as "label -> action target", sections flattened with "|" between them.
std::vector<std::string> flattened(const Glib::RefPtr<Gio::MenuModel>& menu) {
  std::vector<std::string> items;
  for (int i = 0; i < menu->get_n_items(); ++i) {
    if (auto section = menu->get_item_link(i, Gio::MenuModel::Link::SECTION)) {
      // The divider goes in only when items come before the section, so a menu that begins with a
      // section has no leading "|".
      if (!items.empty()) items.push_back("|");
      for (auto& item : flattened(section)) items.push_back(item);
      continue;
    }
    // The empty type accepts a target of any type, since some items carry a lone tab number and
    // others a pair.
    const Glib::VariantBase target = menu->get_item_attribute(i, Gio::MenuModel::Attribute::TARGET, {});
    // `print(true)` writes the types out, so a target with the wrong integer type fails the
    // comparison too: "uint64 7", not "7".
    items.push_back(stringAttribute(menu, i, Gio::MenuModel::Attribute::LABEL) + " -> " +
                    stringAttribute(menu, i, Gio::MenuModel::Attribute::ACTION) + " " +
                    (target ? std::string(target.print(true)) : ""));
  }
  return items;
}

class MoveMenusTest : public ::testing::Test {
 protected:
  // giomm must be initialized before its menu classes are used, and no application object does it
  // here.
  MoveMenusTest() { Gio::init(); }
};

TEST_F(MoveMenusTest, TheFolderMenuListsTheFoldersThenItsCommandsForTheTab) {
  struct Case {
    std::optional<std::uint64_t> tab;
    std::vector<FolderChoice> folders;
    std::optional<std::uint64_t> holding;
    std::vector<std::string> items;
  };
  // GTK reads a single underscore in a menu label as a mnemonic, so "Read_later" has to come out
  // as "Read__later" to show as written.
  const std::vector<FolderChoice> two{{4, "Work"}, {9, "Read_later"}};
  const Case cases[] = {
      {std::nullopt, two, std::nullopt, {}},
      {7, {}, std::nullopt, {"New folder -> win.new-folder-with-tab uint64 7"}},
      {7,
       two,
       std::nullopt,
       {"Work -> win.move-tab-to-folder (uint64 7, uint64 4)",
        "Read__later -> win.move-tab-to-folder (uint64 7, uint64 9)", "|",
        "New folder -> win.new-folder-with-tab uint64 7"}},
      {7,
       two,
       9,
       {"Work -> win.move-tab-to-folder (uint64 7, uint64 4)",
        "Read__later -> win.move-tab-to-folder (uint64 7, uint64 9)", "|",
        "New folder -> win.new-folder-with-tab uint64 7", "Remove from folder -> win.remove-from-folder uint64 7"}},
  };
  auto menu = Gio::Menu::create();
  // The first case expects an empty menu, which proves that filling clears what was there. The
  // same menu then serves every case, so leftovers from one would show up in the next.
  menu->append("stale", "win.stale");
  for (const auto& c : cases) {
    fillFolderMenu(*menu, c.tab, c.folders, c.holding);
    EXPECT_EQ(flattened(menu), c.items);
  }
}

TEST_F(MoveMenusTest, TheNestMenuListsEveryNestInOrderForTheTab) {
  auto menu = Gio::Menu::create();
  const std::vector<NestChoice> nests{{"A1", "Personal"}, {"B2", "Work"}};
  // The target carries the Nest's identifier, "A1", while its name serves only as the label.
  fillNestMenu(*menu, 3, nests);
  EXPECT_EQ(flattened(menu), (std::vector<std::string>{"Personal -> win.move-tab-to-nest (uint64 3, 'A1')",
                                                       "Work -> win.move-tab-to-nest (uint64 3, 'B2')"}));
  // Without a tab the menu filled just before is emptied.
  fillNestMenu(*menu, std::nullopt, nests);
  EXPECT_EQ(menu->get_n_items(), 0);
}

TEST_F(MoveMenusTest, TheMarkEqualsTheTargetOfTheHoldingFolderOrNestOnly) {
  const auto folderTarget = [](std::uint64_t tab, std::uint64_t folder) {
    // Variants are equal only when type and value both match, so the pair must be built as tab
    // first, folder second, both unsigned 64-bit.
    return Glib::Variant<std::tuple<guint64, guint64>>::create({tab, folder});
  };
  EXPECT_TRUE(folderMark(7, 9).equal(folderTarget(7, 9)));
  EXPECT_FALSE(folderMark(7, 9).equal(folderTarget(7, 4)));
  // A tab in no folder must not match folder 0 either, or "none" would be mistaken for a real
  // number.
  EXPECT_FALSE(folderMark(7, std::nullopt).equal(folderTarget(7, 0)));
  const auto nestTarget = [](std::uint64_t tab, const char* nest) {
    return Glib::Variant<std::tuple<guint64, Glib::ustring>>::create({tab, nest});
  };
  EXPECT_TRUE(nestMark(3, "B2").equal(nestTarget(3, "B2")));
  EXPECT_FALSE(nestMark(3, "B2").equal(nestTarget(3, "A1")));
  EXPECT_FALSE(nestMark(3, std::nullopt).equal(nestTarget(3, "A1")));
}

}  // namespace
}  // namespace velmora::window
