/*
 * Puts one window's context menu behind the callbacks of its tabs' pages. When a page reports that
 * a menu is opening, the window's state at that moment decides which items it offers; the menu's
 * own callbacks then activate window commands, mark the tab's hosted page or open a search tab.
 * Callbacks carry a weak token from the lifetime member and do nothing once it has expired, so
 * they may outlast this object. One menu is held at a time, and opening another replaces it.
 */
#include "shell/window/PageContextMenu.hpp"

#include <giomm/actionmap.h>
#include <glibmm/main.h>

#include <utility>

#include "shell/interface/CoreOperations.hpp"

namespace velmora::window {

namespace vi = velmora_interface;

PageContextMenu::PageContextMenu(browser::BrowserModel& model, Host host) : model_(model), host_(std::move(host)) {}

void PageContextMenu::addCallbacks(pages::PageCallbacks& callbacks, browser::TabId tab) {
  // Every callback names its tab by id and does nothing once the window's menu is gone.
  std::weak_ptr<const void> alive = lifetime_.token();
  callbacks.onMenuOpen = [this, alive, tab](const pages::PageMenuOpening& opening) {
    if (!alive.expired()) open(tab, opening);
  };
  callbacks.onMenuClose = [this, alive] {
    if (alive.expired() || !menu_) return;
    // The chosen item's action may run after the menu closed: it still finds its menu this turn.
    std::weak_ptr<pages::PageMenu> closing = menu_;
    // The comparison protects a newer menu: if another opened before this idle turn, menu_ no
    // longer equals the one that closed and is kept. An expired weak pointer locks to null, which
    // cannot match the non-null menu_ either.
    Glib::signal_idle().connect_once([this, alive, closing] {
      if (!alive.expired() && menu_ && menu_ == closing.lock()) menu_.reset();
    });
  };
  callbacks.requests.onMenuOpen = [this, alive, tab](const browser::Url& url) {
    if (alive.expired()) return;
    if (auto opened = model_.openLinkInNewTab(tab, url, browser::OpenedPlacement::background)) {
      host_.showOpenedTab(opened);
    }
  };
}

void PageContextMenu::open(browser::TabId tab, const pages::PageMenuOpening& opening) {
  if (host_.hostedPage(tab) == nullptr) return;
  // A tab the model does not find counts as not full screen, so shown is true for it.
  auto found = model_.tab(tab);
  // Nothing of the page's own but copying while it fills the screen.
  const bool shown = !(found && found->isFullScreen.get());
  const bool canSave = shown && host_.canSavePage();
  // Offered only where the window has the commands the items send.
  auto* commands = dynamic_cast<Gio::ActionMap*>(host_.toplevel());
  // Action maps look names up without the "win." prefix that the activation strings below carry. A
  // null window, or one that is no action map, yields false for both names and so turns off only
  // save and print.
  const auto has = [commands](const char* name) { return commands != nullptr && commands->lookup_action(name); };
  const vi::PageMenuContext context{
      .engine = host_.searchEngine(),
      .canGoBack = shown && model_.canGoBack(),
      .canGoForward = shown && model_.activePage().canGoForward,
      .canSave = canSave && has("save-page-as"),
      .canPrint = canSave && has("print-page"),
      .canReload = shown && model_.canReload(),
      .canSearch = shown,
  };
  std::weak_ptr<const void> alive = lifetime_.token();
  pages::PageMenuActions actions;
  // The hosted page is looked up again at the time of the call, because the tab may have lost it
  // since the menu opened.
  actions.expect = [this, alive, tab](pages::MenuWindow purpose) {
    if (alive.expired()) return;
    if (auto* hosted = host_.hostedPage(tab)) hosted->markMenuWindow(purpose);
  };
  actions.search = [this, alive, tab](const std::string& words) {
    if (!alive.expired()) searchSelectedWords(tab, words);
  };
  actions.run = [this, alive](vi::PageMenuCommand command) {
    if (alive.expired()) return;
    // The same commands the window's menus send.
    static constexpr std::pair<vi::PageMenuCommand, const char*> kCommands[] = {
        {vi::PageMenuCommand::back, "win.go-back"},       {vi::PageMenuCommand::forward, "win.go-forward"},
        {vi::PageMenuCommand::reload, "win.reload-page"}, {vi::PageMenuCommand::save, "win.save-page-as"},
        {vi::PageMenuCommand::print, "win.print-page"},
    };
    // A command without a row in the table sends nothing, so a new menu command needs its row
    // here.
    for (const auto& [known, name] : kCommands) {
      if (known == command) host_.activate(name);
    }
  };
  menu_ = pages::PageMenu::make(opening, context, std::move(actions));
}

void PageContextMenu::searchSelectedWords(browser::TabId tab, const std::string& words) {
  // Words that give no search address, or an address that does not parse, end here without opening
  // a tab.
  const auto address = core::selectionSearch(words, host_.searchEngine());
  if (!address) return;
  const auto url = browser::Url::parse(*address);
  if (!url) return;
  if (auto opened = model_.openLinkInNewTab(tab, *url, browser::OpenedPlacement::front)) host_.showOpenedTab(opened);
}

}  // namespace velmora::window
