/*
 * Checks the sidebar's decisions as plain values, without opening a window. Layout turns sizes
 * into frames, a drop becomes a route, and list rows become keys and drag rows. The menu tests
 * cover both halves of one contract: the built menus name an action and carry a target, and the
 * action group hands such targets to the handlers. Tests that read menus or activate actions
 * initialise Gio first.
 */
#include <giomm/init.h>
#include <gtest/gtest.h>

#include "shell/sidebar/DropRoute.hpp"
#include "shell/sidebar/ListRowInput.hpp"
#include "shell/sidebar/SidebarLayout.hpp"
#include "shell/sidebar/SidebarMenus.hpp"

namespace velmora::sidebar {
namespace {

using kit::Rect;
using velmora_interface::DragRow;
using velmora_interface::DropPlace;

TEST(SidebarLayoutTest, PartsFromTopToBottom) {
  SidebarParts parts;
  parts.width = 264;
  parts.height = 700;
  parts.buttons = {118, 28};
  const SidebarFrames plain = sidebarFrames(parts);
  // The divider takes the last point of the width, so the other parts are laid out in 263 points.
  EXPECT_EQ(plain.divider, (Rect{263, 0, 1, 700}));
  EXPECT_EQ(plain.dragArea, (Rect{0, 0, 263, 44}));
  // The buttons end 8 short of the divider, 263 - 8 - 118 = 137, and are centred in the 44-point
  // drag area, (44 - 28) / 2 = 8.
  EXPECT_EQ(plain.buttons, (Rect{137, 8, 118, 28}));
  EXPECT_EQ(plain.addressField, (Rect{8, 44, 247, 32}));
  EXPECT_EQ(plain.meter, (Rect{8, 592, 247, 100}));
  // The list starts 8 below the address field, 44 + 32 + 8 = 84, and runs down to the meter's top
  // at 592.
  EXPECT_EQ(plain.list, (Rect{0, 84, 263, 508}));

  // An offer lifts the meter 4 above the 32-point row; a Downloads row takes 4 more above the meter.
  parts.showsOffer = true;
  parts.downloadsRowHeight = 30;
  const SidebarFrames busy = sidebarFrames(parts);
  // The rows stack upwards from the bottom inset: the offer at 700 - 8 - 32 = 660, the meter at
  // 660 - 4 - 100 = 556, the Downloads row at 556 - 4 - 30 = 522. The list gets what is left, 522
  // - 84 = 438.
  EXPECT_EQ(busy.offerRow, (Rect{8, 660, 247, 32}));
  EXPECT_EQ(busy.meter, (Rect{8, 556, 247, 100}));
  EXPECT_EQ(busy.downloadsRow, (Rect{8, 522, 247, 30}));
  EXPECT_EQ(busy.list, (Rect{0, 84, 263, 438}));

  // Without a meter the list reaches the bottom inset; a tiny window never gives negative sizes.
  parts = {};
  parts.width = 264;
  parts.height = 600;
  parts.meterHeight = 0;
  EXPECT_EQ(sidebarFrames(parts).list, (Rect{0, 84, 263, 508}));
  parts.height = 50;
  // The space left would be 50 - 8 - 84 = -42, which is clamped to 0.
  EXPECT_EQ(sidebarFrames(parts).list.height, 0);
}

TEST(DropRouteTest, Table) {
  const RowItem tab{RowItem::Kind::tab, 5};
  const RowItem folder{RowItem::Kind::folder, 9};
  const DropPlace pinned{DropPlace::Pinned{2}};
  const DropPlace loose{DropPlace::Loose{1}};
  const DropPlace inFolder{DropPlace::InFolder{9, 0}};
  // The flag says whether the tab is pinned already. The same pinned place then means a move
  // within the pinned tabs or a new pin, and any place outside them means unpinning.
  EXPECT_EQ(routeDrop(tab, true, pinned), DropRoute{DropRoute::MovePinned{2}});
  EXPECT_EQ(routeDrop(tab, false, pinned), DropRoute{DropRoute::Pin{2}});
  // Unpin carries the whole place, so the tab can land where it was dropped.
  EXPECT_EQ(routeDrop(tab, true, loose), DropRoute{DropRoute::Unpin{loose}});
  EXPECT_EQ(routeDrop(tab, true, inFolder), DropRoute{DropRoute::Unpin{inFolder}});
  EXPECT_EQ(routeDrop(tab, false, inFolder), DropRoute{DropRoute::MoveItem{}});
  EXPECT_EQ(routeDrop(folder, false, loose), DropRoute{DropRoute::MoveItem{}});
}

TEST(SidebarMenusTest, LabelsAndTitles) {
  // GTK takes a single underscore in a menu label as a mnemonic mark, so each one is doubled: two
  // in a row become four.
  EXPECT_EQ(menuLabel("my_folder__x"), "my__folder____x");
  EXPECT_EQ(menuLabel("plain"), "plain");
  EXPECT_EQ(restTabTitle(std::nullopt), "Rest tab");
  EXPECT_EQ(restTabTitle(std::string("120 MB")), "Rest tab\tfrees \u2248 120 MB");
  // A figure that already starts with the sign must not get a second one.
  EXPECT_EQ(restTabTitle(std::string("\u2248 1.20 GB")), "Rest tab\tfrees \u2248 1.20 GB");
}

TEST(SidebarMenusTest, TabMenuItemsCarryTheTab) {
  Gio::init();
  const auto menu = tabMenu(42, std::nullopt, {}, {});
  ASSERT_EQ(menu->get_n_items(), 3);
  const auto first = menu->get_item_link(0, Gio::MenuModel::Link::SECTION);
  ASSERT_EQ(first->get_n_items(), 5);
  // The attribute is read with its expected type; a value stored with another type would come back
  // empty and fail the check.
  const Glib::VariantBase action =
      first->get_item_attribute(0, Gio::MenuModel::Attribute::ACTION, Glib::VariantType("s"));
  EXPECT_EQ(Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(action).get(), "sidebar.rest-tab");
  // The target is an unsigned 64-bit value, the type the close-tab and rest-tab actions are
  // activated with below.
  const Glib::VariantBase target =
      first->get_item_attribute(0, Gio::MenuModel::Attribute::TARGET, Glib::VariantType("t"));
  EXPECT_EQ(Glib::VariantBase::cast_dynamic<Glib::Variant<guint64>>(target).get(), 42U);
  EXPECT_TRUE(first->get_item_link(3, Gio::MenuModel::Link::SUBMENU));
  const auto close = menu->get_item_link(2, Gio::MenuModel::Link::SECTION);
  // The C call returns a reference the caller owns. Passing false to the wrapper takes that
  // reference over instead of adding another, so the value is released once.
  GVariant* raw = g_menu_model_get_item_attribute_value(close->gobj(), 0, "accel", G_VARIANT_TYPE_STRING);
  const Glib::VariantBase accel(raw, false);
  EXPECT_EQ(Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(accel).get(), "<Control>w");
}

TEST(SidebarMenusTest, ItemsTheTabDoesNotAllowShowDisabled) {
  Gio::init();
  // The callback is asked about menu items by kind; here it refuses two of them and allows the
  // rest.
  const auto menu = tabMenu(42, std::nullopt, {}, {}, {}, [](TabMenuItem item) {
    return TabItemState{item != TabMenuItem::copyAddress && item != TabMenuItem::moveToFolder, std::nullopt};
  });
  // Gives an empty string for an item without an action, so a missing name shows up as a failed
  // comparison.
  const auto action = [](const Glib::RefPtr<Gio::MenuModel>& section, int index) {
    const Glib::VariantBase named =
        section->get_item_attribute(index, Gio::MenuModel::Attribute::ACTION, Glib::VariantType("s"));
    return named ? Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(named).get().raw() : std::string();
  };
  const auto tabSection = menu->get_item_link(0, Gio::MenuModel::Link::SECTION);
  EXPECT_EQ(action(tabSection, 0), "sidebar.rest-tab");
  // No one offers "sidebar.unavailable": GTK shows such an item disabled.
  EXPECT_EQ(action(tabSection, 3), "sidebar.unavailable");
  // The submenu link must go too: in an allowed menu this same index opens a submenu.
  EXPECT_FALSE(tabSection->get_item_link(3, Gio::MenuModel::Link::SUBMENU));
  EXPECT_EQ(action(menu->get_item_link(1, Gio::MenuModel::Link::SECTION), 0), "sidebar.unavailable");
  EXPECT_EQ(action(menu->get_item_link(2, Gio::MenuModel::Link::SECTION), 0), "sidebar.close-tab");
}

TEST(SidebarMenusTest, ActionsReachTheHandlersWithTheirTargets) {
  Gio::init();
  auto handlers = std::make_shared<SidebarMenuHandlers>();
  std::vector<std::string> calls;
  handlers->closeTab = [&](std::uint64_t tab) { calls.push_back("close " + std::to_string(tab)); };
  handlers->moveToFolder = [&](std::uint64_t tab, std::uint64_t folder) {
    calls.push_back("folder " + std::to_string(tab) + " " + std::to_string(folder));
  };
  handlers->moveToNest = [&](std::uint64_t tab, const std::string& nest) {
    calls.push_back("nest " + std::to_string(tab) + " " + nest);
  };
  const auto group = sidebarActions(handlers);
  // Inside the group the names have no "sidebar." prefix; the menu items use the prefixed form.
  group->activate_action("close-tab", Glib::Variant<guint64>::create(7));
  group->activate_action("rest-tab", Glib::Variant<guint64>::create(7));  // no handler: nothing
  // Actions with two values take them as one tuple, the tab first and then its destination, and
  // the handler receives them as separate arguments.
  group->activate_action("move-to-folder", Glib::Variant<std::tuple<guint64, guint64>>::create({3, 11}));
  group->activate_action("move-to-nest", Glib::Variant<std::tuple<guint64, Glib::ustring>>::create({3, "N_1"}));
  EXPECT_EQ(calls, (std::vector<std::string>{"close 7", "folder 3 11", "nest 3 N_1"}));
  // A Nest or folder name with an underscore keeps it on screen.
  const auto label = moveToNestItem(3, "N", "Work_Stuff")->get_attribute_value("label", Glib::VariantType("s"));
  EXPECT_EQ(Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(label).get(), "Work__Stuff");
}

TEST(ListRowInputTest, KeysAndDragRows) {
  std::vector<ListRowInput> rows(3);
  rows[0].kind = ListRowInput::Kind::pinned;
  rows[0].id = 1;
  rows[1].kind = ListRowInput::Kind::folder;
  rows[1].id = 2;
  rows[1].folder.isOpen = false;
  rows[2].kind = ListRowInput::Kind::tab;
  rows[2].id = 3;
  rows[2].indented = true;
  // The keys keep the order of the rows, and the last member follows the row's indentation, true
  // only for the third row.
  EXPECT_EQ(rowKeys(rows), (std::vector<RowKey>{{ListRowInput::Kind::pinned, 1, false},
                                                {ListRowInput::Kind::folder, 2, false},
                                                {ListRowInput::Kind::tab, 3, true}}));
  EXPECT_EQ(dragRowOf({RowItem::Kind::tab, 4}, true), (DragRow{DragRow::Pinned{4}}));
  EXPECT_EQ(dragRowOf({RowItem::Kind::tab, 4}, false), (DragRow{DragRow::Tab{4}}));
  // The pinned flag matters for tabs only: a folder stays a folder even when it is true.
  EXPECT_EQ(dragRowOf({RowItem::Kind::folder, 4}, true), (DragRow{DragRow::Folder{4}}));
}

}  // namespace
}  // namespace velmora::sidebar
