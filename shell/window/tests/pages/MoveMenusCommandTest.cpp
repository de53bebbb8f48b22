#include <giomm/menu.h>

#include <tuple>

#include "shell/browser/SessionKey.hpp"
#include "shell/window/MoveMenus.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"

// The main menu's "Move to folder" submenu filled by a real window, and its items acting through the
// window's actions on the tab they carry.
namespace velmora::window {
namespace {

using FolderTarget = std::tuple<guint64, guint64>;

class MoveMenusCommandTest : public testing::WindowFixture {};

Glib::VariantBase stateOf(BrowserWindowController& window, const char* action) {
  return window.window().lookup_action(action)->get_state_variant();
}

TEST_F(MoveMenusCommandTest, FillsForTheActiveTabAndMovesItInAndOutOfFolders) {
  auto& window = open(WindowOpening::startPage());
  auto& model = window.model();
  const browser::TabId active = *model.activeTabID();
  auto other = model.makeTab(browser::newSessionKey());
  model.appendTab(model.nestID(), other);
  const browser::FolderId trips = model.newFolder(other->id);
  auto folders = Gio::Menu::create();
  auto nests = Gio::Menu::create();

  window.fillMoveMenus(*folders, *nests);
  // The folder, then New folder; no Remove from folder for a loose tab; no Nest list without Nests.
  ASSERT_EQ(folders->get_n_items(), 2);
  EXPECT_EQ(folders->get_item_link(0, Gio::MenuModel::Link::SECTION)->get_n_items(), 1);
  EXPECT_EQ(folders->get_item_link(1, Gio::MenuModel::Link::SECTION)->get_n_items(), 1);
  EXPECT_EQ(nests->get_n_items(), 0);
  EXPECT_TRUE(stateOf(window, kMoveTabToFolder).equal(folderMark(active, std::nullopt)));

  window.window().activate_action(std::string("win.") + kMoveTabToFolder,
                                  Glib::Variant<FolderTarget>::create({active, trips}));
  EXPECT_EQ(model.folderOfTab(active), trips);
  window.fillMoveMenus(*folders, *nests);
  EXPECT_TRUE(stateOf(window, kMoveTabToFolder).equal(folderMark(active, trips)));
  EXPECT_EQ(folders->get_item_link(1, Gio::MenuModel::Link::SECTION)->get_n_items(), 2);

  // A folder that is gone moves nothing.
  window.window().activate_action(std::string("win.") + kMoveTabToFolder,
                                  Glib::Variant<FolderTarget>::create({active, trips + 100}));
  EXPECT_EQ(model.folderOfTab(active), trips);

  window.window().activate_action(std::string("win.") + kRemoveFromFolder, Glib::Variant<guint64>::create(active));
  EXPECT_EQ(model.folderOfTab(active), std::nullopt);

  window.window().activate_action(std::string("win.") + kNewFolderWithTab, Glib::Variant<guint64>::create(active));
  ASSERT_EQ(model.folders().size(), 2U);
  const auto made = model.folderOfTab(active);
  ASSERT_TRUE(made);
  EXPECT_NE(*made, trips);
  EXPECT_EQ(model.folder(*made)->name, "New folder");
  EXPECT_EQ(model.folderOfTab(other->id), trips);
}

}  // namespace
}  // namespace velmora::window
