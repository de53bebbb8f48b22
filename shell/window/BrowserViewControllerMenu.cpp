#include <giomm/actionmap.h>
#include <glibmm/main.h>

#include <utility>

#include "shell/interface/CoreOperations.hpp"
#include "shell/window/BrowserViewController.hpp"

// The page's context menu in the window: the menu is reworked from the window's state when it
// opens, its new tabs and downloads go where the window's own do, and its search opens a tab.
namespace velmora::window {

namespace vi = velmora_interface;

void BrowserViewController::addMenuCallbacks(pages::PageCallbacks& callbacks, browser::TabId tab) {
  // Every callback holds the window weakly and names its tab by id.
  std::weak_ptr<BrowserViewController> weak = weak_from_this();
  callbacks.onMenuOpen = [weak, tab](const pages::PageMenuOpening& opening) {
    if (auto self = weak.lock()) self->openPageMenu(tab, opening);
  };
  callbacks.onMenuClose = [weak] {
    auto self = weak.lock();
    if (!self || !self->pageMenu_) return;
    // The chosen item's action may run after the menu closed: it still finds its menu this turn.
    std::weak_ptr<pages::PageMenu> closing = self->pageMenu_;
    Glib::signal_idle().connect_once([weak, closing] {
      auto later = weak.lock();
      if (later && later->pageMenu_ && later->pageMenu_ == closing.lock()) later->pageMenu_.reset();
    });
  };
  callbacks.requests.onMenuOpen = [weak, tab](const browser::Url& url) {
    auto self = weak.lock();
    if (!self) return;
    if (auto opened = self->model_->openLinkInNewTab(tab, url, browser::OpenedPlacement::background)) {
      self->showOpenedTab(opened);
    }
  };
}

void BrowserViewController::openPageMenu(browser::TabId tab, const pages::PageMenuOpening& opening) {
  if (!hosted_.contains(tab)) return;
  auto found = model_->tab(tab);
  // Nothing of the page's own but copying while it fills the screen.
  const bool shown = !(found && found->isFullScreen.get());
  const bool canSave = shown && canPrintPage();
  // Offered only where the window has the commands the items send.
  auto* commands = dynamic_cast<Gio::ActionMap*>(toplevel());
  const auto has = [commands](const char* name) { return commands != nullptr && commands->lookup_action(name); };
  const vi::PageMenuContext context{
      .engine = services_.searchEngine(),
      .canGoBack = shown && model_->canGoBack(),
      .canGoForward = shown && model_->activePage().canGoForward,
      .canSave = canSave && has("save-page-as"),
      .canPrint = canSave && has("print-page"),
      .canReload = shown && model_->canReload(),
      .canSearch = shown,
  };
  std::weak_ptr<BrowserViewController> weak = weak_from_this();
  pages::PageMenuActions actions;
  actions.expect = [weak, tab](pages::MenuWindow purpose) {
    auto self = weak.lock();
    if (!self) return;
    if (auto hosted = self->hosted_.find(tab); hosted != self->hosted_.end()) hosted->second->markMenuWindow(purpose);
  };
  actions.search = [weak, tab](const std::string& words) {
    if (auto self = weak.lock()) self->searchSelectedWords(tab, words);
  };
  actions.run = [weak](vi::PageMenuCommand command) {
    auto self = weak.lock();
    if (!self || !self->overlay_) return;
    // The same commands the window's menus send.
    static constexpr std::pair<vi::PageMenuCommand, const char*> kCommands[] = {
        {vi::PageMenuCommand::back, "win.go-back"},       {vi::PageMenuCommand::forward, "win.go-forward"},
        {vi::PageMenuCommand::reload, "win.reload-page"}, {vi::PageMenuCommand::save, "win.save-page-as"},
        {vi::PageMenuCommand::print, "win.print-page"},
    };
    for (const auto& [known, name] : kCommands) {
      if (known == command) self->overlay_->activate_action(name);
    }
  };
  pageMenu_ = pages::PageMenu::make(opening, context, std::move(actions));
}

void BrowserViewController::searchSelectedWords(browser::TabId tab, const std::string& words) {
  const auto address = core::selectionSearch(words, services_.searchEngine());
  if (!address) return;
  const auto url = browser::Url::parse(*address);
  if (!url) return;
  if (auto opened = model_->openLinkInNewTab(tab, *url, browser::OpenedPlacement::front)) showOpenedTab(opened);
}

}  // namespace velmora::window
