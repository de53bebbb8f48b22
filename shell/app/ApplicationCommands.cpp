/*
 * Answers the application-wide commands by checking their state, then handing the work to the
 * launch or to the windows. Each check builds a fresh CommandFacts from the run's models and the
 * launch and passes it to validateCommand, so the menu's enablement and the guards on reopening
 * and opening files share one rule. validateCommands pushes the result outwards: enabled flags to
 * the application's actions, titles and memory items to the one main menu. Facts are not kept
 * between calls, so a change in the models shows once validateCommands runs again.
 */
#include "shell/app/ApplicationCommands.hpp"

#include <giomm/simpleaction.h>
#include <gtkmm/filechoosernative.h>
#include <gtkmm/filefilter.h>

#include "interface/types/SessionRecords.hpp"
#include "shell/app/AboutDialog.hpp"
#include "shell/app/RecentPageAddress.hpp"
#include "shell/base/Log.hpp"
#include "shell/memory/MemorySampler.hpp"
#include "shell/memory/RestOffers.hpp"
#include "shell/nests/Nests.hpp"
#include "shell/run/Run.hpp"
#include "shell/sessions/Sessions.hpp"

namespace velmora::app {

ApplicationCommands::ApplicationCommands(Gtk::Application& application, run::Run& run, MainMenu& menu,
                                         BrowserWindows& windows, AppLaunch& launch)
    : application_(application), run_(run), menu_(menu), windows_(windows), launch_(launch) {}

// The same wish goes in two forms: makeWindow in BrowserWindows works from a WindowRequest,
// openRestoredWindows from a RestoredThen.
void ApplicationCommands::newWindow() { launch_.openWindow(WindowRequest::newTab(), RestoredThen::newTab()); }

void ApplicationCommands::reopenLastClosed() {
  // Asked again here: a chord or an open menu may act on models that changed since validation.
  if (!launch_.hasLaunched() || !validateCommand(AppCommand::reopenClosedTab, commandFacts()).enabled) return;
  auto item = run_.sessions->closed().takeNewest();
  if (!item) return;
  // The closed item is a variant of a tab or a window record. get_if answers null for the window,
  // so the std::get further down cannot meet a tab.
  if (auto* tab = std::get_if<sessions::ClosedTab>(&*item)) {
    launch_.reopenTab(std::move(*tab));
    log::sessions.info("reopened a closed tab");
    return;
  }
  const auto& record = std::get<velmora_interface::SessionWindowRecord>(*item);
  auto restored = run_.reopenWindow(record);
  // A reopened window brings back its own contents, so nothing is added to it afterwards.
  windows_.openRestoredWindows(std::move(restored), RestoredThen::nothing());
  log::sessions.info("reopened a closed window");
  // Reopening may have changed which item is the newest closed one, and with it the menu's title
  // and enablement.
  validateCommands();
}

CommandFacts ApplicationCommands::commandFacts() const {
  CommandFacts facts;
  facts.hasSessions = run_.sessions != nullptr;
  facts.closedItems = run_.sessions->closed().items().size();
  facts.newestClosedIsWindow =
      !run_.sessions->closed().empty() &&
      std::holds_alternative<velmora_interface::SessionWindowRecord>(run_.sessions->closed().items().front());
  facts.hasLaunched = launch_.hasLaunched();
  facts.nestsEditable = run_.nests->isEditable();
  return facts;
}

void ApplicationCommands::validateCommands() {
  const CommandFacts facts = commandFacts();
  const auto enable = [this](const char* name, const CommandState& state) {
    // A name without an action, or with one that is not a SimpleAction, casts to null and is
    // passed over silently, so the actions must be added before the first validation.
    if (auto action = std::dynamic_pointer_cast<Gio::SimpleAction>(application_.lookup_action(name)))
      action->set_enabled(state.enabled);
  };
  const CommandState reopen = validateCommand(AppCommand::reopenClosedTab, facts);
  enable("reopen-closed-tab", reopen);
  if (reopen.title) menu_.retitle("app.reopen-closed-tab", *reopen.title);
  // The window items' titles in the one main menu follow the window it opens from.
  if (auto* window = windows_.preferred()) {
    // The window's actions are refreshed before their facts are read, so the titles below agree
    // with what the window enables.
    window->actions().refresh();
    const window::WindowFacts shown = window->actions().facts();
    for (const auto& [action, command] : {std::pair{"win.toggle-full-screen", window::WindowCommand::toggleFullScreen},
                                          std::pair{"win.pin-tab", window::WindowCommand::pinTab},
                                          std::pair{"win.toggle-sidebar", window::WindowCommand::toggleSidebar}}) {
      // A command without a title of its own leaves the menu's present wording alone.
      if (const auto state = window::validateWindowCommand(command, shown); state.title)
        menu_.retitle(action, *state.title);
    }
  }
  enable("open-file", validateCommand(AppCommand::openFile, facts));
  refreshMemoryMenu();
}

void ApplicationCommands::refreshMemoryMenu() {
  std::optional<std::string> figure;
  // Before the sampler exists or has a first sample the figure stays empty. Afterwards it is the
  // latest total, a slash and the meter's budget.
  if (const auto* sampler = run_.sampler(); sampler && sampler->latest())
    figure = sampler->latest()->total + " / " + sampler->latest()->meter.budget;
  std::optional<std::string> offer;
  if (const auto& held = run_.offers->offer()) offer = held->restTitle() + " (frees ≈ " + held->frees + ")";
  menu_.showMemory(figure, offer);
}

void ApplicationCommands::chooseFiles() {
  // The action may be triggered while the menu's state is out of date, so the rule is asked again
  // before a dialog opens.
  if (!validateCommand(AppCommand::openFile, commandFacts()).enabled) return;
  auto* front = windows_.preferred();
  auto chooser = Gtk::FileChooserNative::create("Open file", Gtk::FileChooser::Action::OPEN, "Open", "Cancel");
  if (front != nullptr) chooser->set_transient_for(front->window());
  chooser->set_modal(true);
  chooser->set_select_multiple(true);
  auto filter = Gtk::FileFilter::create();
  filter->set_name("Pages, PDFs, text and images");
  for (const char* type : {"text/html", "application/xhtml+xml", "application/pdf", "text/plain", "image/svg+xml",
                           "image/png", "image/jpeg", "image/gif", "image/webp"})
    filter->add_mime_type(type);
  chooser->add_filter(filter);
  // show() below returns at once; the choice arrives here in a later turn of the main loop.
  // Cancelling or closing the dialog gives another response and opens nothing.
  chooser->signal_response().connect([this, chooser](int response) {
    if (response != Gtk::ResponseType::ACCEPT) return;
    std::vector<std::string> uris;
    auto files = chooser->get_files();
    for (guint i = 0; i < files->get_n_items(); ++i) {
      if (auto file = std::dynamic_pointer_cast<Gio::File>(files->get_object(i))) uris.push_back(file->get_uri());
    }
    openChosenFiles(uris);
  });
  chooser->show();
}

void ApplicationCommands::openChosenFiles(const std::vector<std::string>& uris) {
  std::vector<std::string> kept;
  for (const auto& uri : uris)
    if (isOpenableFile(uri)) kept.push_back(uri);
  // The counts are taken before the list is moved away. With three files chosen and one refused,
  // this logs 2 files, 1 ignored.
  log::links.notice("open file: {} files, {} ignored", kept.size(), uris.size() - kept.size());
  if (!kept.empty()) launch_.openAddresses(std::move(kept), Activates::yes);
}

// Text that recentPageAddress does not accept opens nothing. Otherwise the address goes on as the
// normalised text of the parsed result, not as the menu's raw string.
void ApplicationCommands::openRecentPage(std::string_view text) {
  const auto url = recentPageAddress(text);
  if (!url) return;
  launch_.openWindow(WindowRequest::addresses({url->text()}), RestoredThen::addresses({url->text()}));
}

void ApplicationCommands::showAbout() {
  // With no window open the dialog gets a null parent.
  auto* front = windows_.preferred();
  showAboutDialog(run_.version, front != nullptr ? &front->window() : nullptr);
}

}  // namespace velmora::app
