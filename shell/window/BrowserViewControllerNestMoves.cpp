#include <giomm/menu.h>

#include <algorithm>

#include "shell/base/Log.hpp"
#include "shell/sidebar/SidebarMenus.hpp"
#include "shell/window/BrowserViewController.hpp"

// The sidebar tab menu's "Move to Nest".
namespace velmora::window {

Glib::RefPtr<Gio::MenuModel> BrowserViewController::nestSubmenu(browser::TabId tab) {
  auto menu = Gio::Menu::create();
  if (services_.nests == nullptr || model_->isPinnedCopy(tab)) return menu;
  const auto nests = services_.nests->nestList();
  if (nests.size() < 2) return menu;
  for (const auto& nest : nests) menu->append_item(sidebar::moveToNestItem(tab, nest.id, nest.name));
  sidebar_->markNestOfTab(tab, model_->nestOfTab(tab).value_or(""));
  return menu;
}

void BrowserViewController::moveTabToNest(browser::TabId tab, const std::string& nest) {
  if (services_.nests == nullptr) return;
  const auto nests = services_.nests->nestList();
  if (std::none_of(nests.begin(), nests.end(), [&](const auto& each) { return each.id == nest; })) return;
  const bool wasActive = model_->activeTabID() == tab;
  base::spawn(
      [](BrowserViewController& self, browser::TabId moving, std::string target, bool front) -> base::Task<void> {
        const std::optional<bool> reloaded = co_await self.model_->moveTabToNest(moving, target);
        // Nothing moved (the tab already lies in that Nest, or it is gone): nothing to show or log.
        if (!reloaded) co_return;
        self.showActivePage();
        if (front) self.focusPage();
        log::tabs.info("Moved a tab to another Nest, {}", *reloaded ? "reloaded" : "without a reload");
      }(*this, tab, nest, wasActive),
      lifetime_);
}

}  // namespace velmora::window
