#include <glibmm/main.h>

#include <utility>

#include "shell/interface/CoreOperations.hpp"
#include "shell/window/BrowserViewController.hpp"
#include "shell/window/NativePageSavePanels.hpp"

// Saving the active tab's page as a web archive and printing it: the window asks where the file
// goes (or how to print), the hosted page does the work, and a failed save is told in an alert.
namespace velmora::window {

bool BrowserViewController::canPrintPage() {
  return model_->showsWebPage() && toplevel() != nullptr && !windowHasSheet();
}

std::optional<browser::TabId> BrowserViewController::printableTab() {
  if (!canPrintPage()) return std::nullopt;
  const auto id = model_->activeTabID();
  const browser::TabRef tab = id ? model_->tab(*id) : nullptr;
  // Nothing of the page's own while it shows an element in full screen.
  if (!tab || tab->isFullScreen.get() || !hosted_.contains(*id)) return std::nullopt;
  return id;
}

PageSavePanels& BrowserViewController::savePanels() {
  if (!services_.savePanels) services_.savePanels = std::make_shared<NativePageSavePanels>();
  return *services_.savePanels;
}

void BrowserViewController::savePageAs() {
  const auto id = printableTab();
  if (!id) return;
  const browser::PageState page = model_->tab(*id)->page.get();
  const std::string host = page.url && page.url->host() ? *page.url->host() : std::string();
  base::spawn(saveTab(*id, core::savedPageName(page.title.value_or(std::string()), host)), lifetime_);
}

base::Task<void> BrowserViewController::saveTab(browser::TabId tab, std::string proposedName) {
  // The task starts a turn later: the page must still be the one to save.
  if (printableTab() != tab) co_return;
  // The chooser counts as the window's sheet while it shows.
  auto attachment = requests::WindowSheets::of(*toplevel()).attach();
  // Spawned with the window's lifetime: when the window goes while the chooser shows, so does this.
  const auto file = co_await savePanels().chooseFile(*toplevel(), std::move(proposedName));
  attachment.reset();
  if (!file) co_return;
  const auto hosted = hosted_.find(tab);
  // A tab that closed or rested meanwhile has no page to save: saving says so in its log alone.
  const pages::SaveResult result = hosted == hosted_.end() ? co_await pages::savePage(pages::WebViewRef(), *file)
                                                           : co_await hosted->second->save(*file);
  if (result == pages::SaveResult::failed) showSaveFailure();
}

void BrowserViewController::showSaveFailure() {
  Gtk::Window* window = toplevel();
  if (window == nullptr || windowHasSheet()) return;
  watchSheets(*window);
  saveFailure_ = std::make_unique<requests::AlertSheet>(requests::AlertSheet::Texts{
      .message = "Velmora couldn't save this page",
      .information = "Try again, or choose another folder.",
      .buttons = {"Close"},
  });
  std::weak_ptr<BrowserViewController> weak = weak_from_this();
  saveFailure_->show(*window, [weak](std::optional<std::size_t>) {
    // The ended alert is let go a turn later, after its completion has returned.
    Glib::signal_idle().connect_once([weak] {
      auto self = weak.lock();
      if (self && self->saveFailure_ && !self->saveFailure_->isShown()) self->saveFailure_.reset();
    });
  });
}

void BrowserViewController::printPage() {
  const auto id = printableTab();
  if (!id) return;
  base::spawn(printTab(*id, model_->tab(*id)->title()), lifetime_);
}

base::Task<void> BrowserViewController::printTab(browser::TabId tab, std::string title) {
  if (printableTab() != tab) co_return;
  Gtk::Window& window = *toplevel();
  // The print dialog counts as the window's sheet while the job runs.
  auto attachment = requests::WindowSheets::of(window).attach();
  co_await hosted_.at(tab)->print(std::move(title), window, savePanels().presetPrintSettings());
}

}  // namespace velmora::window
