/*
 * Checks what wireSidebarCallbacks connects between the sidebar, the browser model and the window.
 * The tests add tabs and folders to a real model first, then open the sidebar, whose callbacks are
 * wired before it is shown. They then click a row, call the drop callback or activate a row
 * action, and look at which side was reached: a change in the model, or a call on the window. The
 * window is either a recorder that writes its calls down as text or a hooks object with only some
 * hooks set.
 */
#include <gdk/gdkkeysyms.h>

#include <string>
#include <vector>

#include "shell/sidebar/SidebarCallbacks.hpp"
#include "shell/sidebar/SidebarWindowHooks.hpp"
#include "shell/sidebar/tests/gui/SidebarFixture.hpp"

namespace velmora::sidebar {
namespace {

using namespace std::chrono_literals;
using browser::DropPlace;
using browser::Tab;
using browser::TabRef;

// Window side that carries nothing out: its actions append one line of text to a shared list, so a
// single comparison covers the call, its arguments and its order. Because the model is left alone,
// a tab "closed" or "pinned" here is still where it was for the next step of a test. The two
// submenu getters return empty menus and record nothing.
class RecordingWindow : public SidebarWindow {
 public:
  std::vector<std::string> calls;
  void closeTab(browser::TabId tab, WakesNext wakes, RecordsClosed) override {
    // The suffix makes waking part of the comparison: an expected "close 1" fails if the caller
    // asked for the next tab to wake.
    calls.push_back("close " + std::to_string(tab) + (wakes == WakesNext::yes ? " waking" : ""));
  }
  void showTab(browser::TabId tab) override { calls.push_back("show " + std::to_string(tab)); }
  void openCommandBarForNewTab() override { calls.push_back("new tab"); }
  void movePinnedTab(browser::TabId tab, std::uint32_t index) override {
    calls.push_back("move pinned " + std::to_string(tab) + " to " + std::to_string(index));
  }
  void pinDroppedTab(browser::TabId tab, std::uint32_t index) override {
    calls.push_back("pin " + std::to_string(tab) + " at " + std::to_string(index));
  }
  // The drop place is not written down, so a recorded unpin shows only which tab it was for.
  void unpinDroppedTab(browser::TabId tab, const DropPlace&) override {
    calls.push_back("unpin " + std::to_string(tab));
  }
  void restTab(browser::TabId tab) override { calls.push_back("rest " + std::to_string(tab)); }
  void pinTab(browser::TabId tab) override { calls.push_back("pin " + std::to_string(tab)); }
  void duplicateTab(browser::TabId tab) override { calls.push_back("duplicate " + std::to_string(tab)); }
  void copyAddress(browser::TabId tab) override { calls.push_back("copy " + std::to_string(tab)); }
  void moveTabToNest(browser::TabId tab, const std::string& nest) override {
    calls.push_back("to nest " + std::to_string(tab) + " " + nest);
  }
  Glib::RefPtr<Gio::MenuModel> folderSubmenu(browser::TabId) override { return Gio::Menu::create(); }
  Glib::RefPtr<Gio::MenuModel> nestSubmenu(browser::TabId) override { return Gio::Menu::create(); }
};

class SidebarCallbacksTest : public testing::SidebarFixture {
 protected:
  // Must stay declared before the reference below, which is bound to the object it owns.
  std::shared_ptr<RecordingWindow> windowSide = std::make_shared<RecordingWindow>();
  RecordingWindow& recording = *windowSide;
  // Stands for the window's lifetime: a test resets it to say the window is gone. Only its
  // ownership matters, as the char is not read here.
  std::shared_ptr<char> alive = std::make_shared<char>();

  // Hides the fixture's function of the same name, so a test that wires another window side has to
  // call SidebarFixture::open itself.
  void open() {
    SidebarFixture::open(500, [this](SidebarViewController& s) { wireSidebarCallbacks(s, model, windowSide, alive); });
  }
  // GTK looks the action up from the widget through its ancestors and answers false when none has
  // it, so a missing action fails here. The assertion leaves only this helper; the calling test
  // runs on.
  void activate(Gtk::Widget& on, const char* action, const Glib::VariantBase& target) {
    ASSERT_TRUE(gtk_widget_activate_action_variant(on.gobj(), action, const_cast<GVariant*>(target.gobj())));
  }
};

TEST_F(SidebarCallbacksTest, FolderRowsOpenAndCloseTheirFolder) {
  const auto folder = model.newFolder(std::nullopt);
  const auto a = add("alpha");
  model.moveTabToFolder(a->id, folder);
  open();
  // Kept while the folder closes: the last check compares this address, so the list has to reuse
  // the row and not build a new one.
  FolderRowView& row = *sidebar->tabList().folderRow(folder);
  EXPECT_NE(sidebar->tabList().tabRow(a->id), nullptr);
  testsupport::moveTo(row, 80, 15);
  testsupport::pressButton();
  testsupport::releaseButton();
  EXPECT_FALSE(model.folder(folder)->isOpen);
  // The model has changed by now, but the row follows on a later turn of the main loop, so it is
  // waited for.
  ASSERT_TRUE(testsupport::spinUntil([&] { return !row.isOpen(); }));
  EXPECT_EQ(row.chevronSymbol(), "chevron.right");
  // A closed folder keeps its row; its tabs' rows go (the active tab aside, which this is not).
  EXPECT_EQ(sidebar->tabList().folderRow(folder), &row);
}

TEST_F(SidebarCallbacksTest, DropsGoWhereTheirKindSays) {
  const auto a = add("alpha");
  const auto b = add("beta");
  open();
  const browser::DragItem itemA{browser::DragItem::Tab{a->id}};
  sidebar->onDrop(itemA, DropPlace{DropPlace::Pinned{0}});
  EXPECT_EQ(recording.calls.back(), "pin " + std::to_string(a->id) + " at 0");
  // A list tab moved in the list goes through the model.
  sidebar->onDrop(itemA, DropPlace{DropPlace::Loose{1}});
  // The index counts the list without the dragged tab: with alpha lifted only beta is left, so
  // place 1 is after it and beta comes first.
  EXPECT_EQ(model.tabs()[0]->id, b->id);
  // Still only the pin from before, so the window was not asked about the move within the list.
  EXPECT_EQ(recording.calls.size(), 1U);
}

TEST_F(SidebarCallbacksTest, MenuItemsActOnTheirRow) {
  const auto a = add("alpha");
  const auto b = add("beta");
  const auto c = add("gamma");
  const auto folder = model.newFolder(std::nullopt);
  open();
  TabRowView& rowB = *sidebar->tabList().tabRow(b->id);
  activate(rowB, "sidebar.close-other-tabs", Glib::Variant<guint64>::create(b->id));
  // The tabs go in list order with beta skipped, and neither close wakes a tab.
  EXPECT_EQ(recording.calls,
            (std::vector<std::string>{"close " + std::to_string(a->id), "close " + std::to_string(c->id)}));
  activate(rowB, "sidebar.copy-address", Glib::Variant<guint64>::create(b->id));
  EXPECT_EQ(recording.calls.back(), "copy " + std::to_string(b->id));
  // This action takes a pair, the tab first and then the folder.
  activate(rowB, "sidebar.move-to-folder", Glib::Variant<std::tuple<guint64, guint64>>::create({b->id, folder}));
  EXPECT_EQ(model.folderOfTab(b->id), folder);

  // Rename opens the folder's name field; the typed name goes through the model's folder-name rule.
  FolderRowView& folderRow = *sidebar->tabList().folderRow(folder);
  activate(folderRow, "sidebar.rename-folder", Glib::Variant<guint64>::create(folder));
  ASSERT_TRUE(folderRow.isRenaming());
  folderRow.field()->set_text("  Reading  ");
  testsupport::typeKey(GDK_KEY_Return);
  // The key comes through the display; the folder is deleted once the key has renamed it.
  ASSERT_TRUE(testsupport::spinUntil([&] { return model.folder(folder)->name == "Reading"; }))
      << "the folder is named \"" << model.folder(folder)->name << "\"";
  activate(folderRow, "sidebar.delete-folder", Glib::Variant<guint64>::create(folder));
  EXPECT_FALSE(model.folder(folder));
  // Deleting the folder keeps the tab that was in it, and the two closes above were only recorded,
  // so three tabs remain.
  EXPECT_EQ(model.tabs().size(), 3U);

  // Once the window is gone the items do nothing.
  alive.reset();
  recording.calls.clear();
  // The helper still requires the action to be found: it stays on the row and merely has no
  // effect.
  activate(rowB, "sidebar.close-tab", Glib::Variant<guint64>::create(b->id));
  EXPECT_TRUE(recording.calls.empty());
}

TEST_F(SidebarCallbacksTest, HooksOfferOnlyWhatTheWindowCanDo) {
  const auto folder = model.newFolder(std::nullopt);
  model.newFolder(std::nullopt);
  const auto a = add("alpha");
  model.moveTabToFolder(a->id, folder);
  auto hooks = std::make_shared<SidebarWindowHooks>();
  std::vector<std::string> calls;
  hooks->close = [&](browser::TabId tab, SidebarWindow::WakesNext, SidebarWindow::RecordsClosed) {
    calls.push_back("close " + std::to_string(tab));
  };
  // The window fills the submenu; here a single folder stands for it.
  hooks->folders = [](browser::TabId) {
    auto menu = Gio::Menu::create();
    // The model has two folders, so the single entry counted below can only come from this menu.
    menu->append("Trips", "win.move-tab-to-folder");
    return menu;
  };
  SidebarFixture::open(500, [&](SidebarViewController& s) { wireSidebarCallbacks(s, model, hooks, alive); });
  const auto menu = sidebar->makeTabMenu(a->id);
  ASSERT_TRUE(menu);
  // Move to folder, then Close tab and Close other tabs: nothing the window cannot do.
  ASSERT_EQ(menu->get_n_items(), 2);
  // The top-level items are sections, so entries are reached through a section link, and the
  // folder entry's own menu through a submenu link.
  const auto first = menu->get_item_link(0, Gio::MenuModel::Link::SECTION);
  ASSERT_EQ(first->get_n_items(), 1);
  const auto folders = first->get_item_link(0, Gio::MenuModel::Link::SUBMENU);
  // The window's submenu, as it filled it.
  ASSERT_EQ(folders->get_n_items(), 1);
  EXPECT_EQ(menu->get_item_link(1, Gio::MenuModel::Link::SECTION)->get_n_items(), 2);
  // Activated from the folder's row with alpha's id: the target decides which tab closes, not the
  // row.
  activate(*sidebar->tabList().folderRow(folder), "sidebar.close-tab", Glib::Variant<guint64>::create(a->id));
  EXPECT_EQ(calls, std::vector<std::string>{"close " + std::to_string(a->id)});
  // A pinned drop without its hook changes nothing.
  sidebar->onDrop(browser::DragItem{browser::DragItem::Tab{a->id}}, DropPlace{DropPlace::Pinned{0}});
  EXPECT_EQ(model.folderOfTab(a->id), folder);
}

}  // namespace
}  // namespace velmora::sidebar
