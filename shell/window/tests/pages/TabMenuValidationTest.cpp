#include "shell/window/tests/pages/WindowFixture.hpp"

// The sidebar's tab menu follows the window's menu rules for the tab it opens on.
namespace velmora::window {
namespace {

using sidebar::TabMenuItem;

class TabMenuValidationTest : public testing::WindowFixture {};

TEST_F(TabMenuValidationTest, ItemsFollowTheTabTheMenuOpensOnNotTheActiveOne) {
  server_.page("/a", "<title>A</title>");
  auto& window = open(WindowOpening::addresses({*browser::Url::parse(server_.url("/a"))}));
  ASSERT_TRUE(waitForLoad("/a"));
  const browser::TabId page = *window.model().activeTabID();
  // A second tab made from a file address: it cannot be pinned.
  window.model().openAddress(*browser::Url::parse("file:///tmp/velmora-none.html"), browser::TabChoice::newTab);
  const browser::TabId file = *window.model().activeTabID();
  ASSERT_NE(file, page);

  struct Case {
    TabMenuItem item;
    browser::TabId tab;
    bool allowed;
  };
  const browser::TabId gone = file + 1000;
  const Case cases[] = {
      {TabMenuItem::pinTab, page, true},        {TabMenuItem::pinTab, file, false},
      {TabMenuItem::copyAddress, page, true},   {TabMenuItem::closeOtherTabs, page, true},
      {TabMenuItem::moveToFolder, page, true},  {TabMenuItem::moveToNest, page, false},  // one Nest
      {TabMenuItem::closeTab, gone, false},     {TabMenuItem::copyAddress, gone, false},
      {TabMenuItem::duplicateTab, gone, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(window.actions().tabItemState(c.item, c.tab).enabled, c.allowed)
        << static_cast<int>(c.item) << " on " << c.tab;

  // The menu the sidebar makes for a tab that has gone shows its close item disabled.
  const auto menu = window.browser().sidebar().makeTabMenu(gone);
  ASSERT_TRUE(menu);
  const auto closing = menu->get_item_link(menu->get_n_items() - 1, Gio::MenuModel::Link::SECTION);
  const Glib::VariantBase action =
      closing->get_item_attribute(0, Gio::MenuModel::Attribute::ACTION, Glib::VariantType("s"));
  EXPECT_EQ(Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(action).get(), "sidebar.unavailable");
}

}  // namespace
}  // namespace velmora::window
