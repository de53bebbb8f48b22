#include "shell/app/BrowserApp.hpp"

#include <giomm/simpleaction.h>
#include <glibmm/main.h>
#include <gtkmm/aboutdialog.h>
#include <gtkmm/filechoosernative.h>
#include <gtkmm/filefilter.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/popover.h>

#include <algorithm>

#include "shell/app/RecentPageAddress.hpp"
#include "shell/app/WindowFeatures.hpp"
#include "shell/base/LaunchStage.hpp"
#include "shell/base/Log.hpp"
#include "shell/browser/SessionKey.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/kit/ControlTooltip.hpp"
#include "shell/sessions/ClosingTabs.hpp"
#include "shell/sessions/FirstWindows.hpp"
#include "shell/sessions/WindowSessionRecord.hpp"
#include "shell/setup/attach/AttachToApplication.hpp"

namespace velmora::app {

namespace {

std::vector<browser::Url> parsedUrls(const std::vector<std::string>& urls) {
  std::vector<browser::Url> parsed;
  for (const std::string& text : urls) {
    if (auto url = browser::Url::parse(text)) parsed.push_back(*std::move(url));
  }
  return parsed;
}

}  // namespace

BrowserApp::BrowserApp(Gtk::Application& application)
    : application_(application),
      run_(run::makeRun({.commandsChanged = [this] { validateCommands(); }, .quit = [this] { quit(); }})),
      launch_(*this, run_->clock) {
  downloads::Downloads& downloads = *run_->downloads;
  quitRequests_ = std::make_unique<QuitRequests>(QuitRequests::Host{
      .runningDownloads = [&downloads] { return downloads.runningCount(); },
      .ask = [this](const velmora_interface::QuitQuestion& words,
                    std::function<void(QuitAnswer)> done) { askBeforeQuitting(words, std::move(done)); },
      .raiseQuestion =
          [this] {
            if (quitQuestion_) quitQuestion_->present();
          },
      .stopDownloads = [&downloads] { downloads.stopAllRunning(); },
      .quit = [this] { base::spawn(quitting(), lifetime_); },
  });
  // With no window left, the run went on only for its downloads: it ends once none runs.
  followers_.emplace_back([this, &downloads] {
    const bool running = std::ranges::any_of(downloads.items().get(), [](const downloads::DownloadItem& item) {
      return item.state == downloads::DownloadState::running;
    });
    if (!running && windows_.empty() && closing_.empty() && launch_.hasLaunched())
      Glib::signal_idle().connect_once([this] {
        if (windows_.empty() && run_->downloads->runningCount() == 0) quit();
      });
  });
}

BrowserApp::~BrowserApp() {
  followers_.clear();
  run_->stopSampler();
  windows_.clear();
  closing_.clear();
}

void BrowserApp::launch() { base::spawn(launch_.runTail(), lifetime_); }

// ---- The launch tail.

base::Task<void> BrowserApp::loadNests() { co_await run_->loadNests(); }

base::Task<void> BrowserApp::loadSiteZoom() { co_await run_->loadSiteZoom(); }

base::Task<void> BrowserApp::loadPinnedTabs() { co_await run_->loadPinnedTabs(); }

base::Task<std::vector<velmora_interface::RestoredWindow>> BrowserApp::restoreSession() {
  co_return co_await run_->restoreSession();
}

void BrowserApp::openRestoredWindows(std::vector<velmora_interface::RestoredWindow> restored, RestoredThen then) {
  for (const sessions::FirstWindow& first : sessions::firstWindows(restored)) {
    const bool follows = first.followUp == sessions::FollowUp::given;
    std::vector<browser::Url> urls;
    if (follows && then.kind == RestoredThen::Kind::addresses) urls = parsedUrls(then.urls);
    window::WindowOpening opening = window::WindowOpening::startPage();
    if (first.restored) {
      auto record = restored[*first.restored];
      opening = window::WindowOpening::restored(
          [record](browser::BrowserModel& model) { sessions::restoreLists(model, record); }, std::move(urls));
    } else {
      opening = window::WindowOpening::addresses(std::move(urls));
    }
    window::WindowPlacement placement;
    placement.size = window::WindowPlacement::Size{first.size.width, first.size.height};
    if (first.maximized) placement.state = window::WindowState::maximized;
    auto& controller = open(std::move(opening), placement);
    if (!follows) continue;
    if (then.kind == RestoredThen::Kind::reopen && then.closed) {
      sessions::reopenClosedTab(controller.model(), *then.closed, controller.model().nestID());
    } else if (then.kind == RestoredThen::Kind::newTab) {
      controller.browser().openCommandBar(window::CommandBarPurpose::newTab);
    }
  }
}

void BrowserApp::makeWindow(WindowRequest request) {
  switch (request.kind) {
    case WindowRequest::Kind::addresses:
      open(window::WindowOpening::addresses(parsedUrls(request.urls)));
      return;
    case WindowRequest::Kind::startPage:
      open(window::WindowOpening::startPage());
      return;
    case WindowRequest::Kind::newTab:
      open(window::WindowOpening::newTab());
      return;
    case WindowRequest::Kind::reopened: {
      auto& controller = open(window::WindowOpening::startPage());
      if (request.closed) sessions::reopenClosedTab(controller.model(), *request.closed, controller.model().nestID());
      return;
    }
  }
}

window::BrowserWindowController& BrowserApp::open(window::WindowOpening opening, window::WindowPlacement placement) {
  windows_.push_back(
      window::BrowserWindowController::open(&application_, run_->windowServices(), std::move(opening), placement));
  window::BrowserWindowController* made = windows_.back().get();
  run_->windows.add(*made);
  attachFeatures(*made, *run_, application_);
  made->onClose = [this, made] { forgetWindow(made); };
  addMenuButtons(*made);
  visibility_.follow(made->window());
  validateCommands();
  return *made;
}

void BrowserApp::forgetWindow(window::BrowserWindowController* controller) {
  const auto at = std::find_if(windows_.begin(), windows_.end(),
                               [controller](const auto& open) { return open.get() == controller; });
  if (at == windows_.end()) return;
  Glib::signal_idle().connect_once([this] { validateCommands(); });
  visibility_.forget(controller->window());
  run_->windows.remove(*controller);
  controller->dropKept();
  // The window is in the middle of its own close signal: it goes at the next turn.
  closing_.push_back(std::move(*at));
  windows_.erase(at);
  Glib::signal_idle().connect_once([this] { closing_.clear(); });
  // There is no menu bar or dock from which a program without windows could be reached, so the
  // last window's close ends the run unless a download still needs it.
  if (windows_.empty() && run_->downloads->runningCount() == 0) quit();
}

void BrowserApp::activate() { application_.activate(); }

void BrowserApp::activated() {
  if (!launch_.hasLaunched()) return;
  if (auto* window = preferred()) {
    window->show();
    return;
  }
  launch_.openWindow(WindowRequest::startPage(), RestoredThen::nothing());
}

void BrowserApp::startSetupIfDue() { setup::startSetupIfDue(*run_); }

void BrowserApp::logLaunchTime(std::int64_t windows) {
  if (const auto ms = base::millisecondsSinceProcessStart())
    log::sessions.notice("opened {} windows {} ms after launch", windows, *ms);
}

void BrowserApp::startSampler() {
  if (isQuitting()) return;
  run_->startSampler(visibility_.isShown());
}

// ---- Windows.

bool BrowserApp::bringsKeptWindowsBack() const { return run_->sessions->keepsLastWindow(); }

window::BrowserWindowController* BrowserApp::owning(const std::weak_ptr<const void>& model) {
  for (auto& open : windows_) {
    const auto own = open->model().lifetime().token();
    if (!model.expired() && !model.owner_before(own) && !own.owner_before(model)) return open.get();
  }
  return nullptr;
}

bool BrowserApp::openInPreferredWindow(const std::vector<std::string>& urls, Activates activates) {
  auto* window = preferred();
  if (window == nullptr) return false;
  // The window decides whether the first comes forward: never while a sheet waits on it.
  window->browser().openAddresses(parsedUrls(urls), activates == Activates::yes ? browser::Activation::activatesFirst
                                                                                : browser::Activation::keepsActive);
  window->show();
  return true;
}

bool BrowserApp::appendToPreferredWindow(const std::vector<std::string>& urls) {
  auto* window = preferred();
  if (window == nullptr) return false;
  auto& model = window->model();
  for (const auto& url : parsedUrls(urls)) {
    auto tab = model.makeTab(browser::newSessionKey());
    model.appendTab(model.nestID(), tab);
    model.load(url, tab);
  }
  window->show();
  return true;
}

bool BrowserApp::reopenInWindow(const sessions::ClosedTab& tab) {
  window::BrowserWindowController* target = owning(tab.window);
  if (target == nullptr) target = preferred();
  if (target == nullptr) return false;
  target->show();
  target->browser().reopen(tab);
  return true;
}

// ---- Commands.

void BrowserApp::newWindow() { launch_.openWindow(WindowRequest::newTab(), RestoredThen::newTab()); }

void BrowserApp::reopenLastClosed() {
  // Asked again here: a chord or an open menu may act on models that changed since validation.
  if (!launch_.hasLaunched() || !validateCommand(AppCommand::reopenClosedTab, commandFacts()).enabled) return;
  auto item = run_->sessions->closed().takeNewest();
  if (!item) return;
  if (auto* tab = std::get_if<sessions::ClosedTab>(&*item)) {
    launch_.reopenTab(std::move(*tab));
    log::sessions.info("reopened a closed tab");
    return;
  }
  const auto& record = std::get<velmora_interface::SessionWindowRecord>(*item);
  auto restored = run_->reopenWindow(record);
  openRestoredWindows(std::move(restored), RestoredThen::nothing());
  log::sessions.info("reopened a closed window");
  validateCommands();
}

CommandFacts BrowserApp::commandFacts() const {
  CommandFacts facts;
  facts.hasSessions = run_->sessions != nullptr;
  facts.closedItems = run_->sessions->closed().items().size();
  facts.newestClosedIsWindow =
      !run_->sessions->closed().empty() &&
      std::holds_alternative<velmora_interface::SessionWindowRecord>(run_->sessions->closed().items().front());
  facts.hasLaunched = launch_.hasLaunched();
  facts.nestsEditable = run_->nests->isEditable();
  return facts;
}

void BrowserApp::validateCommands() {
  const CommandFacts facts = commandFacts();
  const auto enable = [this](const char* name, const CommandState& state) {
    if (auto action = std::dynamic_pointer_cast<Gio::SimpleAction>(application_.lookup_action(name)))
      action->set_enabled(state.enabled);
  };
  const CommandState reopen = validateCommand(AppCommand::reopenClosedTab, facts);
  enable("reopen-closed-tab", reopen);
  if (reopen.title) mainMenu_.retitle("app.reopen-closed-tab", *reopen.title);
  // The window items' titles in the one main menu follow the window it opens from.
  if (auto* window = preferred()) {
    window->actions().refresh();
    const window::WindowFacts shown = window->actions().facts();
    for (const auto& [action, command] : {std::pair{"win.toggle-full-screen", window::WindowCommand::toggleFullScreen},
                                          std::pair{"win.pin-tab", window::WindowCommand::pinTab},
                                          std::pair{"win.toggle-sidebar", window::WindowCommand::toggleSidebar}}) {
      if (const auto state = window::validateWindowCommand(command, shown); state.title)
        mainMenu_.retitle(action, *state.title);
    }
  }
  enable("open-file", validateCommand(AppCommand::openFile, facts));
  refreshMemoryMenu();
}

void BrowserApp::refreshMemoryMenu() {
  std::optional<std::string> figure;
  if (const auto* sampler = run_->sampler(); sampler && sampler->latest())
    figure = sampler->latest()->total + " / " + sampler->latest()->meter.budget;
  std::optional<std::string> offer;
  if (const auto& held = run_->offers->offer()) offer = held->restTitle() + " (frees ≈ " + held->frees + ")";
  mainMenu_.showMemory(figure, offer);
}

void BrowserApp::addMenuButtons(window::BrowserWindowController& controller) {
  for (window::PageControls* controls :
       {&controller.browser().sidebarControls(), &controller.browser().topBarControls()}) {
    auto* button = Gtk::make_managed<Gtk::MenuButton>();
    button->set_icon_name("open-menu-symbolic");
    button->set_has_frame(false);
    // The primary menu of the window: F10 opens it, as in GNOME's applications.
    button->set_primary(true);
    button->set_tooltip_text(kit::controlTooltip("Main menu", "F10"));
    gtk_accessible_update_property(GTK_ACCESSIBLE(button->gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Main menu", -1);
    button->set_menu_model(mainMenu_.model());
    button->set_focus_on_click(false);
    // The commands' state is checked each time the menu opens.
    if (auto* popover = button->get_popover())
      popover->signal_show().connect([this, shown = &controller] {
        validateCommands();
        // The move submenus act on the active tab of the window the menu opens from.
        for (auto& open : windows_)
          if (open.get() == shown) open->fillMoveMenus(*mainMenu_.moveToFolderMenu(), *mainMenu_.moveToNestMenu());
      });
    controls->buttons().append(*button);
  }
}

void BrowserApp::chooseFiles() {
  if (!validateCommand(AppCommand::openFile, commandFacts()).enabled) return;
  auto* front = preferred();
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

void BrowserApp::openChosenFiles(const std::vector<std::string>& uris) {
  std::vector<std::string> kept;
  for (const auto& uri : uris)
    if (isOpenableFile(uri)) kept.push_back(uri);
  log::links.notice("open file: {} files, {} ignored", kept.size(), uris.size() - kept.size());
  if (!kept.empty()) launch_.openAddresses(std::move(kept), Activates::yes);
}

void BrowserApp::openRecentPage(std::string_view text) {
  const auto url = recentPageAddress(text);
  if (!url) return;
  launch_.openWindow(WindowRequest::addresses({url->text()}), RestoredThen::addresses({url->text()}));
}

void BrowserApp::showAbout() {
  auto* dialog = new Gtk::AboutDialog();
  dialog->set_program_name("Velmora");
  dialog->set_version(core::coreVersion());
  dialog->set_comments("A web browser with its tabs in a sidebar, in Nests.");
  dialog->set_hide_on_close(true);
  if (auto* front = preferred()) dialog->set_transient_for(front->window());
  dialog->signal_hide().connect([dialog] { Glib::signal_idle().connect_once([dialog] { delete dialog; }); });
  dialog->present();
}

void BrowserApp::askBeforeQuitting(const velmora_interface::QuitQuestion& words, std::function<void(QuitAnswer)> done) {
  quitQuestion_ = std::make_unique<requests::AlertSheet>(
      requests::AlertSheet::Texts{words.title, words.detail, {"Stop and quit", "Keep downloading"}});
  auto answered = [this, done = std::move(done)](std::optional<std::size_t> button) {
    // The alert is inside its own button's handler: it goes at the next turn.
    Glib::signal_idle().connect_once([this, alive = lifetime_.token()] {
      if (!alive.expired() && quitQuestion_ && !quitQuestion_->isShown()) quitQuestion_.reset();
    });
    // Only the first button stops; the second, Escape and a close keep downloading.
    done(button == std::size_t{0} ? QuitAnswer::stopAndQuit : QuitAnswer::keepDownloading);
  };
  if (auto* front = preferred()) {
    quitQuestion_->show(front->window(), std::move(answered));
  } else {
    quitQuestion_->showAlone(std::move(answered));
  }
}

base::Task<void> BrowserApp::quitting() {
  run_->stopSampler();
  co_await run_->sessions->saveBeforeQuitting();
  run_->updates->quitting();
  const std::size_t left = run_->storage->close(storageCloseLimit);
  if (left > 0) log::storage.error("quit: {} storage calls were dropped", left);
  log::app.notice("quit: the session is written and the store is closed");
  application_.quit();
}

}  // namespace velmora::app
