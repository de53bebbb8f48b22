#include "shell/window/SaveAndPrint.hpp"

#include <glibmm/main.h>

#include <utility>

#include "shell/base/Log.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/requests/SheetWindow.hpp"
#include "shell/requests/WindowSheets.hpp"

namespace velmora::window {

SaveAndPrint::SaveAndPrint(browser::BrowserModel& model, Host host) : model_(model), host_(std::move(host)) {}

SaveAndPrint::~SaveAndPrint() = default;

bool SaveAndPrint::canPrint() {
  return model_.showsWebPage() && host_.toplevel() != nullptr && !host_.windowHasSheet();
}

std::optional<browser::TabId> SaveAndPrint::printableTab() {
  if (!canPrint()) return std::nullopt;
  const auto id = model_.activeTabID();
  const browser::TabRef tab = id ? model_.tab(*id) : nullptr;
  // Nothing of the page's own while it shows an element in full screen.
  if (!tab || tab->isFullScreen.get() || host_.hostedPage(*id) == nullptr) return std::nullopt;
  return id;
}

void SaveAndPrint::savePageAs() {
  const auto id = printableTab();
  if (!id) return;
  const browser::PageState page = model_.tab(*id)->page.get();
  const std::string host = page.url && page.url->host() ? *page.url->host() : std::string();
  base::spawn(saveTab(*id, core::savedPageName(page.title.value_or(std::string()), host)), lifetime_);
}

base::Task<void> SaveAndPrint::saveTab(browser::TabId tab, std::string proposedName) {
  // The task starts a turn later: the page must still be the one to save.
  if (printableTab() != tab) co_return;
  Gtk::Window& window = *host_.toplevel();
  // The chooser counts as the window's sheet while it shows.
  auto attachment = requests::WindowSheets::of(window).attach();
  // Spawned with this object's lifetime, which is the window's: when the window goes while the
  // chooser shows, so does this.
  const auto file = co_await host_.savePanels().chooseFile(window, std::move(proposedName));
  attachment.reset();
  if (!file) co_return;
  pages::HostedPage* hosted = host_.hostedPage(tab);
  // A tab that closed or rested meanwhile has no page to save: saving says so in its log alone.
  const pages::SaveResult result =
      hosted == nullptr ? co_await pages::savePage(pages::WebViewRef(), *file) : co_await hosted->save(*file);
  if (result == pages::SaveResult::failed) showFailure();
}

void SaveAndPrint::showFailure() {
  Gtk::Window* window = host_.toplevel();
  if (window == nullptr || host_.windowHasSheet()) return;
  host_.watchSheets(*window);
  failure_ = std::make_unique<requests::AlertSheet>(requests::AlertSheet::Texts{
      .message = "Velmora couldn't save this page",
      .information = "Try again, or choose another folder.",
      .buttons = {"Close"},
  });
  failure_->show(*window, [this, alive = lifetime_.token()](std::optional<std::size_t>) {
    // The ended alert is let go a turn later, after its completion has returned.
    Glib::signal_idle().connect_once([this, alive] {
      if (!alive.expired() && failure_ && !failure_->isShown()) failure_.reset();
    });
  });
}

void SaveAndPrint::printPage() {
  const auto id = printableTab();
  if (!id) return;
  base::spawn(printTab(*id, model_.tab(*id)->title(), pages::PrintHold::window), lifetime_);
}

void SaveAndPrint::printForPage(browser::TabId tab) {
  if (printableTab() != tab) {
    log::pages.info("Refused a page's print dialog: its tab is not in front, or the window shows a sheet");
    return;
  }
  base::spawn(printTab(tab, model_.tab(tab)->title(), pages::PrintHold::tab), lifetime_);
}

base::Task<void> SaveAndPrint::printTab(browser::TabId tab, std::string title, pages::PrintHold hold) {
  if (printableTab() != tab) co_return;
  Gtk::Window& window = *host_.toplevel();
  // The print dialog counts as the window's sheet while the job runs.
  auto attachment = requests::WindowSheets::of(window).attach();
  if (hold == pages::PrintHold::window) {
    co_await host_.hostedPage(tab)->print(std::move(title), window, host_.savePanels().presetPrintSettings());
    co_return;
  }
  // A page's own dialog leaves the window free, so the user can always close the tab or turn to
  // another; the tab's close chord works in the dialog too.
  std::function<void(Gtk::Window&)> shown = [](Gtk::Window& dialog) { requests::passTabChords(dialog); };
  const Glib::RefPtr<Gtk::PrintSettings> noPreset;
  co_await host_.hostedPage(tab)->print(std::move(title), window, noPreset, hold, std::move(shown));
}

}  // namespace velmora::window
