#include "shell/sidebar/SidebarCallbacks.hpp"
#include "shell/sidebar/SidebarWindowHooks.hpp"
#include "shell/window/BrowserViewController.hpp"

// What the sidebar and the bars' controls ask of the window: each goes to the window's command or
// part that answers it, holding the window weakly.
namespace velmora::window {

void BrowserViewController::wireSidebarAndBars() {
  std::weak_ptr<BrowserViewController> weak = weak_from_this();
  for (PageControls* controls : {sidebarControls_.get(), topBarControls_.get()}) {
    controls->editAddress = [weak] {
      if (auto self = weak.lock()) self->openCommandBar(CommandBarPurpose::thisTab);
    };
    controls->toggleSidebar = [weak] {
      if (auto self = weak.lock()) self->setSidebarHidden(!self->sidebarHidden_);
    };
  }
  // The sidebar's callbacks and menus go through the window's side of the sidebar; its tab menu offers
  // what the window can do so far.
  auto side = std::make_shared<sidebar::SidebarWindowHooks>();
  sidebarSide_ = side;
  side->show = [weak](browser::TabId id) {
    auto self = weak.lock();
    if (!self) return;
    self->model_->selectTab(id);
    self->showActivePage();
    self->focusPage();
  };
  side->close = [weak](browser::TabId id, sidebar::SidebarWindow::WakesNext wakes,
                       sidebar::SidebarWindow::RecordsClosed records) {
    if (auto self = weak.lock()) self->closeTab(id, wakes, records);
  };
  side->newTab = [weak] {
    if (auto self = weak.lock()) self->openCommandBar(CommandBarPurpose::newTab);
  };
  side->copy = [weak](browser::TabId id) {
    if (auto self = weak.lock()) self->copyTabAddress(id);
  };
  side->rest = [weak](browser::TabId id) {
    auto self = weak.lock();
    if (!self) return;
    base::spawn([](TabResting& resting, browser::TabId tab) -> base::Task<void> { co_await resting.rest(tab); }(
                                                                *self->resting_, id),
                self->lifetime_);
  };
  side->duplicate = [weak](browser::TabId id) {
    if (auto self = weak.lock()) self->duplicateTab(id);
  };

  side->nests = [weak](browser::TabId id) -> Glib::RefPtr<Gio::MenuModel> {
    auto self = weak.lock();
    return self ? self->moves_->nestSubmenu(id) : nullptr;
  };
  side->toNest = [weak](browser::TabId id, const std::string& nest) {
    if (auto self = weak.lock()) self->moves_->moveTabToNest(id, nest);
  };
  side->folders = [weak](browser::TabId id) -> Glib::RefPtr<Gio::MenuModel> {
    auto self = weak.lock();
    return self ? self->moves_->folderSubmenu(id) : nullptr;
  };
  pinnedWindow_ = std::make_unique<sidebar::ModelPinnedWindow>(*model_, [weak] {
    if (auto self = weak.lock()) self->showActivePage();
  });
  if (services_.pinnedTabs != nullptr) {
    // The pinned list's moves; pins and unpins from a drop or the menu never reload a page here.
    const auto pinAt = [weak](browser::TabId id, std::optional<std::int64_t> index) {
      auto self = weak.lock();
      if (!self) return;
      base::spawn(
          [](sidebar::PinnedTabs* pinned, sidebar::PinnedModel* pins, browser::TabId tab,
             std::optional<std::int64_t> at) -> base::Task<void> {
            co_await pinned->pin(tab, *pins, at);
          }(self->services_.pinnedTabs, &self->pinnedWindow_->pinnedModel(), id, index),
          self->lifetime_);
    };
    // The tab menu's item pins a tab and unpins a pinned one, as the window's menu does.
    side->pin = [weak](browser::TabId id) {
      if (auto self = weak.lock()) self->togglePin(id);
    };
    side->pinDropped = [pinAt](browser::TabId id, std::uint32_t index) { pinAt(id, index); };
    side->unpinDropped = [weak](browser::TabId id, const browser::DropPlace& place) {
      auto self = weak.lock();
      if (!self) return;
      base::spawn(
          [](sidebar::PinnedTabs* pinned, sidebar::PinnedModel* pins, browser::TabId tab,
             browser::DropPlace at) -> base::Task<void> {
            co_await pinned->unpin(tab, *pins, at);
          }(self->services_.pinnedTabs, &self->pinnedWindow_->pinnedModel(), id, place),
          self->lifetime_);
    };
    side->movePinned = [weak](browser::TabId id, std::uint32_t index) {
      if (auto self = weak.lock()) self->services_.pinnedTabs->move(id, self->pinnedWindow_->pinnedModel(), index);
    };
  }
  sidebar::wireSidebarCallbacks(*sidebar_, *model_, side, weak);
  // Closing the other tabs from a tab's menu is the window's command, as from the main menu.
  sidebar_->menuHandlers().closeOtherTabs = [weak](std::uint64_t id) {
    if (auto self = weak.lock()) self->closeOtherTabs(id);
  };
  sidebar_->onToggleSwitcher = [weak](bool) {
    auto self = weak.lock();
    if (self && self->nests_) self->nests_->toggleSwitcher();
  };
  // A window whose sidebar would silently ignore a press is not made.
  sidebar_->requireCallbacks();
}

}  // namespace velmora::window
