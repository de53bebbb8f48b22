#include "shell/app/BrowserApp.hpp"

#include <giomm/simpleaction.h>
#include <glibmm/main.h>
#include <gtkmm/aboutdialog.h>
#include <gtkmm/filechoosernative.h>
#include <gtkmm/filefilter.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/popover.h>

#include <algorithm>

#include "shell/app/HistoryClearing.hpp"
#include "shell/app/RecentPageAddress.hpp"
#include "shell/app/Standins.hpp"
#include "shell/app/WindowVoice.hpp"
#include "shell/base/Follow.hpp"
#include "shell/base/LaunchStage.hpp"
#include "shell/base/Log.hpp"
#include "shell/browser/SessionKey.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/nests/window/WindowNests.hpp"
#include "shell/pages/downloads/WebDownload.hpp"
#include "shell/pages/memory/PageProcessNamer.hpp"
#include "shell/platform/UserFolders.hpp"
#include "shell/sessions/ClosingTabs.hpp"
#include "shell/sessions/FirstWindows.hpp"
#include "shell/sessions/KeptWindowSize.hpp"
#include "shell/sessions/WindowSessionRecord.hpp"
#include "shell/storage/DatabaseFiles.hpp"
#include "shell/storage/StorageOpening.hpp"

namespace velmora::app {

namespace {

std::vector<browser::Url> parsedUrls(const std::vector<std::string>& urls) {
  std::vector<browser::Url> parsed;
  for (const std::string& text : urls) {
    if (auto url = browser::Url::parse(text)) parsed.push_back(*std::move(url));
  }
  return parsed;
}

sessions::SessionKeeping keepingFor(settings::WhenVelmoraOpens value) {
  return value == settings::WhenVelmoraOpens::lastTabs ? sessions::SessionKeeping::lastTabs
                                                       : sessions::SessionKeeping::newWindow;
}

std::optional<kit::Appearance> appearanceFor(settings::Theme theme) {
  switch (theme) {
    case settings::Theme::light:
      return kit::Appearance::light;
    case settings::Theme::dark:
      return kit::Appearance::dark;
    case settings::Theme::system:
      break;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> BrowserApp::SidebarNames::nestName(const std::string& nestID) const {
  if (nests == nullptr) return std::nullopt;
  for (const Nest& nest : nests->list())
    if (nest.id == nestID) return nest.name;
  return std::nullopt;
}

std::vector<sidebar::SidebarNests::Choice> BrowserApp::SidebarNames::nestList() const {
  std::vector<Choice> out;
  if (nests == nullptr) return out;
  for (const Nest& nest : nests->list()) out.push_back({nest.id, nest.name});
  return out;
}

BrowserApp::BrowserApp(Gtk::Application& application)
    : application_(application),
      settings_(settings::Settings::standardFile()),
      downloadsFolder_(
          std::make_unique<settings::DownloadsFolder>(settings_, bookmarks_, platform::userDownloadsFolder())),
      launch_(*this, clock_) {
  // The settings read the search engine first, which is the launch's first call into the core:
  // a core that does not match this shell ends the program there.
  appearance_ = std::make_unique<kit::ApplicationAppearance>(Gtk::Settings::get_default(), desktop_);
  followSettings();
  log::app.notice("launch: core {}", core::coreVersion());
  base::logLaunchStage("settings read, core checked");
  downloads_ = std::make_unique<downloads::Downloads>(downloadsFolder_->userDownloads(), clock_);
  downloads_->setFolderForNextDownload([this] { return downloadsFolder_->nextDownloadFolder(); });
  // A download's start, end or failure is spoken, at low priority, in the window the user is in.
  downloads_->setOnAnnounce(frontWindowVoice([this]() -> window::BrowserViewController* {
    auto* front = preferred();
    return front != nullptr ? &front->controller->browser() : nullptr;
  }));
  quitRequests_ = std::make_unique<QuitRequests>(QuitRequests::Host{
      .runningDownloads = [this] { return downloads_->runningCount(); },
      .ask = [this](const velmora_interface::QuitQuestion& words,
                    std::function<void(QuitAnswer)> done) { askBeforeQuitting(words, std::move(done)); },
      .raiseQuestion =
          [this] {
            if (quitQuestion_) quitQuestion_->present();
          },
      .stopDownloads = [this] { downloads_->stopAllRunning(); },
      .quit = [this] { base::spawn(quitting(), lifetime_); },
  });
  // With no window left, the run went on only for its downloads: it ends once none runs.
  followers_.emplace_back([this] {
    const bool running = std::ranges::any_of(downloads_->items().get(), [](const downloads::DownloadItem& item) {
      return item.state == downloads::DownloadState::running;
    });
    if (!running && windows_.empty() && closing_.empty() && launch_.hasLaunched())
      Glib::signal_idle().connect_once([this] {
        if (windows_.empty() && downloads_->runningCount() == 0) quit();
      });
  });

  startContentRules();
  base::logLaunchStage("content rules started");
  storage_ = StorageOpening::openAtLaunch(settings_);
  base::logLaunchStage("store opening");
  updates_ = std::make_unique<updates::UpdatesRun>(*storage_, settings_, clock_, base::runModeFromEnvironment(),
                                                   [this] { quit(); });
  base::logLaunchStage("traffic log and updates started");
  history_ = std::make_unique<history::HistoryEngine>(*storage_, *storage_, clock_, settings_);
  history_->start();
  const bool inMemory = StorageOpening::location(settings_) == StorageLocation::memory;
  const std::filesystem::path data =
      std::filesystem::path(database_files::folderPath(Glib::get_user_data_dir())) / "website-data";

  sessions_ = std::make_unique<sessions::Sessions>(*storage_, clock_, keepingFor(settings_.whenVelmoraOpens.get()),
                                                   openWindows_.as<sessions::SessionWindow>());
  forgetClosedItemsOnHistoryClear(history_->edits, sessions_->closed(), [this] { validateCommands(); });
  followers_.emplace_back([this] {
    const auto keeping = keepingFor(settings_.whenVelmoraOpens.get());
    if (keeping != sessions_->keeping()) sessions_->setKeeping(keeping);
  });

  services_ = std::make_unique<window::StandardWindowServices>(
      settings_, sidebarNames_, inMemory ? pages::WebsiteStorage::inMemory : pages::WebsiteStorage::onDisk, data);
  services_->views().setContentRules(contentRules_);
  followers_.emplace_back([this] { services_->views().setPagesInspectable(settings_.allowWebInspector.get()); });
  loginSessions_ = std::make_unique<pages::FactoryLoginSessions>(services_->views());
  loginStores_ = std::make_unique<nests::FolderLoginStores>(
      inMemory ? nests::WebsiteDataKeeping::inMemory : nests::WebsiteDataKeeping::onDisk,
      nests::WebsiteDataFolders({data}), *loginSessions_);
  nests_ = std::make_unique<nests::Nests>(*storage_, *loginStores_, settings_,
                                          [this] { return dateFromMilliseconds(clock_.wallMilliseconds()); });
  sidebarNames_.nests = nests_.get();
  nests_->windows = openWindows_.as<nests::NestWindow>();
  memoryBudget_ = std::make_unique<memory::MemoryBudget>(settings_, memory::systemBudgetMemory());
  windowOffers_ = std::make_unique<memory::WindowOffers>(openWindows_.as<memory::OfferWindow>());
  offers_ = std::make_unique<memory::RestOffers>(settings_, windowOffers_->gather(), windowOffers_->restTabs(),
                                                 windowOffers_->show());
  offers_->findRest = windowOffers_->findRest();
  pinnedTabs_ = std::make_unique<sidebar::PinnedTabs>(storage_.get());
  savedPermissions_ = std::make_unique<privacy::SavedPermissions>(
      *storage_, [this] { return dateFromMilliseconds(clock_.wallMilliseconds()); });
  permissions_ = std::make_unique<privacy::RememberingPermissions>(
      *storage_, [saved = savedPermissions_.get(), alive = savedPermissions_->lifetime().token()] {
        if (!alive.expired()) saved->refresh();
      });
  siteDataStores_ = std::make_unique<pages::WebKitSiteDataStores>(
      services_->views(), inMemory ? pages::WebsiteStorage::inMemory : pages::WebsiteStorage::onDisk,
      [folders = nests::WebsiteDataFolders({data})] { return folders.identifiers().size(); });
  siteDataNests_ = std::make_unique<app::NestsForSiteData>(*nests_);
  siteData_ = std::make_unique<privacy::SiteData>(*siteDataStores_, *siteDataNests_, clock_);
  siteZoom_ = std::make_unique<browser::SiteZoom>(storage_.get());
  pinnedTabs_->windows = openWindows_.as<sidebar::PinnedWindow>();
  base::logLaunchStage("models made");
}

BrowserApp::~BrowserApp() {
  // The closed items go with the session keeper, before the history edits.
  history_->edits.onClear = nullptr;
  followers_.clear();
  stopSampler();
  windows_.clear();
  closing_.clear();
}

void BrowserApp::followSettings() {
  appearance_->follow([this] { return appearanceFor(settings_.theme.get()); });
}

void BrowserApp::launch() { base::spawn(launch_.runTail(), lifetime_); }

// ---- The launch tail.

base::Task<void> BrowserApp::loadNests() { co_await nests_->load(); }

// Windows open after the load; one that is already open follows the loaded levels on its own.
base::Task<void> BrowserApp::loadSiteZoom() { co_await siteZoom_->load(); }

base::Task<void> BrowserApp::loadPinnedTabs() { co_await pinnedTabs_->load(); }

base::Task<std::vector<velmora_interface::RestoredWindow>> BrowserApp::restoreSession() {
  co_return co_await sessions_->restore(nests_->ids(), nests_->nestToShow(), pinnedRecords());
}

std::vector<velmora_interface::PinnedTabRecord> BrowserApp::pinnedRecords() const {
  std::vector<velmora_interface::PinnedTabRecord> records;
  for (const auto& tab : pinnedTabs_->list()) records.push_back({tab.key, tab.url, tab.title});
  return records;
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
    auto& controller = open(std::move(opening), first.size);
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
      open(window::WindowOpening::addresses(parsedUrls(request.urls)), std::nullopt);
      return;
    case WindowRequest::Kind::startPage:
      open(window::WindowOpening::startPage(), std::nullopt);
      return;
    case WindowRequest::Kind::newTab:
      open(window::WindowOpening::newTab(), std::nullopt);
      return;
    case WindowRequest::Kind::reopened: {
      auto& controller = open(window::WindowOpening::startPage(), std::nullopt);
      if (request.closed) sessions::reopenClosedTab(controller.model(), *request.closed, controller.model().nestID());
      return;
    }
  }
}

window::BrowserWindowController& BrowserApp::open(window::WindowOpening opening,
                                                  std::optional<sessions::WindowSize> size) {
  window::WindowServices services = services_->services();
  services.shownNest = [this] { return nests_->nestToShow(); };
  services.loginGroups = [this](const std::string& id) {
    const auto nest = nests_->nest(id);
    return nest ? nest->group : LoginGroup::shared();
  };
  services.shape = [this] { return settings_.shape.get(); };
  services.searchEngine = [this] { return settings_.searchEngine.get(); };
  services.download = [this](WebKitDownload* download, const std::optional<browser::Url>& page, bool) {
    pages::saveDownload(*downloads_, download, page);
  };
  services.pinnedTabs = pinnedTabs_.get();
  services.contentRules = contentRules_;
  services.history = &history_->recorder;
  services.keepClosedTab = [this](sessions::ClosedTab tab) {
    sessions_->closed().push(std::move(tab));
    validateCommands();
  };
  auto controller = window::BrowserWindowController::open(&application_, std::move(services), std::move(opening));
  auto* made = controller.get();
  made->model().siteZoom = siteZoom_.get();
  // Camera and microphone answers remembered for a site hold in every window and across starts.
  made->model().setPermissionStore(permissions_.get());
  made->model().applySiteZooms();
  if (size) made->window().set_default_size(size->width, size->height);
  auto session = std::make_unique<sessions::ModelSessionWindow>(made->model(), [made] {
    Gtk::Window& shown = made->window();
    sessions::WindowSize before;
    shown.get_default_size(before.width, before.height);
    const auto showing = shown.is_fullscreen()  ? sessions::WindowShowing::fullScreen
                         : shown.is_maximized() ? sessions::WindowShowing::maximized
                                                : sessions::WindowShowing::normal;
    const auto kept = sessions::keptWindowSize({shown.get_width(), shown.get_height()}, before, showing);
    return sessions::WindowFrame{0, 0, static_cast<double>(kept.width), static_cast<double>(kept.height)};
  });
  made->onWillClose = [this, made] { windowWillClose(made); };
  made->onClose = [this, made] { forgetWindow(made); };
  commandbar::WindowCommandBar::Attachment attachment;
  attachment.windows = openWindows_.as<commandbar::CommandBarWindow>();
  attachment.history = storage_.get();
  attachment.searchEngine = [this] { return settings_.searchEngine.get(); };
  attachment.shape = [this] { return settings_.shape.get(); };
  attachment.application = &application_;
  speakThroughWindow(attachment, made->browser());
  auto& bar = commandbar::WindowCommandBar::attach(*made, std::move(attachment));
  auto& nestSide = nests::WindowNests::install(*made, *nests_, [this] {
    std::vector<const browser::BrowserModel*> models;
    for (auto& open : windows_) models.push_back(&open.controller->model());
    return models;
  });
  sidebar::PinnedWindow* pins = &made->browser().pinnedWindow();
  pins->syncPinned(pinnedTabs_->list());
  addMenuButtons(*made);
  auto* keeper = session.get();
  WindowMenus::Services menuServices;
  menuServices.nests = nests_.get();
  menuServices.pinnedTabs = pinnedTabs_.get();
  menuServices.contentBlockersReady = [this] { return contentRules_->isReady(); };
  auto menus = std::make_unique<WindowMenus>(*made, std::move(menuServices));
  auto memory =
      std::make_unique<memory::ModelOfferWindow>(made->model(), [made](browser::TabId tab, browser::RestWhen when) {
        return when == browser::RestWhen::always ? made->browser().restTab(tab)
                                                 : made->browser().restTabUnlessActive(tab);
      });
  windows_.push_back({std::move(controller), std::move(session), std::move(menus)});
  // The window as each part of the run reaches it.
  openWindows_.add(*made);
  openWindows_.setFace<commandbar::CommandBarWindow>(*made, &bar);
  openWindows_.setFace<nests::NestWindow>(*made, &nestSide.nestWindow());
  openWindows_.setFace<sidebar::PinnedWindow>(*made, pins);
  openWindows_.setFace<sessions::SessionWindow>(*made, windows_.back().session.get());
  openWindows_.setFace<memory::OfferWindow>(*made, memory.get());
  windows_.back().activated = made->window().property_is_active().signal_changed().connect([this, made] {
    if (made->window().is_active()) openWindows_.bringToFront(*made);
  });
  windows_.back().zoomFollower =
      base::follow([this] { return siteZoom_->levels(); }, [made](const SiteZooms&) { made->model().applySiteZooms(); },
                   base::FirstValue::skip);
  windows_.back().memory = std::move(memory);
  visibility_.follow(made->window());
  sessions_->windowOpened(*keeper);
  validateCommands();
  return *made;
}

void BrowserApp::windowWillClose(window::BrowserWindowController* controller) {
  for (auto& open : windows_) {
    if (open.controller.get() == controller) sessions_->windowClosing(*open.session);
  }
}

void BrowserApp::forgetWindow(window::BrowserWindowController* controller) {
  const auto at = std::find_if(windows_.begin(), windows_.end(),
                               [controller](const OpenWindow& open) { return open.controller.get() == controller; });
  if (at == windows_.end()) return;
  Glib::signal_idle().connect_once([this] { validateCommands(); });
  visibility_.forget(at->controller->window());
  at->activated.disconnect();
  openWindows_.remove(*controller);
  // The window is in the middle of its own close signal: it goes at the next turn.
  closing_.push_back(std::move(at->controller));
  windows_.erase(at);
  Glib::signal_idle().connect_once([this] { closing_.clear(); });
  // There is no menu bar or dock from which a program without windows could be reached, so the
  // last window's close ends the run unless a download still needs it.
  if (windows_.empty() && downloads_->runningCount() == 0) quit();
}

void BrowserApp::activate() { application_.activate(); }

void BrowserApp::activated() {
  if (!launch_.hasLaunched()) return;
  if (auto* window = preferred()) {
    window->controller->show();
    return;
  }
  launch_.openWindow(WindowRequest::startPage(), RestoredThen::nothing());
}

void BrowserApp::startSetupIfDue() { Standins::startSetupIfDue(); }

void BrowserApp::logLaunchTime(std::int64_t windows) {
  if (const auto ms = base::millisecondsSinceProcessStart())
    log::sessions.notice("opened {} windows {} ms after launch", windows, *ms);
}

void BrowserApp::startSampler() {
  if (sampler_ || isQuitting()) return;
  memoryWorker_ = std::make_unique<base::WorkerThread>("memory");
  sampleTimer_ = std::make_unique<memory::GLibSampleTimer>();
  sampler_ = std::make_unique<memory::MemorySampler>(settings_, *memoryBudget_, *sampleTimer_,
                                                     memory::onWorker(*memoryWorker_), memory::systemMeasure());
  // Each tab's own figure comes from its page's web process, as that process reported itself.
  sampler_->nameProcesses = pages::pageProcessNamer([this] {
    std::vector<const browser::BrowserModel*> models;
    for (auto& window : windows_) models.push_back(&window.controller->model());
    return models;
  });
  const auto readNow = [this] {
    if (sampler_) sampler_->requestRead();
  };
  memoryBudget_->onReadNow = readNow;
  offers_->onReadNow = readNow;
  sampler_->onSample = [this](const std::optional<memory::MemoryFigures>& figures, memory::ReadKind kind,
                              std::function<void()> delivered) {
    ++samples_;
    offers_->update(figures, kind,
                    [this, figures, delivered = std::move(delivered)](const memory::RestOffers::Display& display) {
                      windowOffers_->distribute(figures, display);
                      delivered();
                    });
  };
  log::memory.notice("memory: sampling once a second while a browser window is shown");
  sampler_->setVisible(visibility_.isShown());
}

void BrowserApp::stopSampler() {
  if (!sampler_) return;
  memoryBudget_->onReadNow = [] {};
  offers_->onReadNow = [] {};
  sampler_.reset();
  // A reading still under way is left to finish on its own; its answer finds no sampler.
  memoryWorker_->shutdown(memoryStopLimit);
  log::memory.notice("quit: the memory sampler stopped after {} samples", samples_);
}

// ---- Windows.

bool BrowserApp::bringsKeptWindowsBack() const { return sessions_->keepsLastWindow(); }

BrowserApp::OpenWindow* BrowserApp::preferred() {
  if (windows_.empty()) return nullptr;
  for (auto& open : windows_) {
    if (open.controller->window().is_active()) return &open;
  }
  return &windows_.front();
}

BrowserApp::OpenWindow* BrowserApp::owning(const std::weak_ptr<const void>& model) {
  for (auto& open : windows_) {
    const auto own = open.controller->model().lifetime().token();
    if (!model.expired() && !model.owner_before(own) && !own.owner_before(model)) return &open;
  }
  return nullptr;
}

bool BrowserApp::openInPreferredWindow(const std::vector<std::string>& urls, Activates activates) {
  auto* window = preferred();
  if (window == nullptr) return false;
  auto& browser = window->controller->browser();
  browser.model().openTabs(parsedUrls(urls), activates == Activates::yes ? browser::Activation::activatesFirst
                                                                         : browser::Activation::keepsActive);
  if (activates == Activates::yes) {
    browser.showActivePage();
    browser.focusPage();
  }
  window->controller->show();
  return true;
}

bool BrowserApp::appendToPreferredWindow(const std::vector<std::string>& urls) {
  auto* window = preferred();
  if (window == nullptr) return false;
  auto& model = window->controller->model();
  for (const auto& url : parsedUrls(urls)) {
    auto tab = model.makeTab(browser::newSessionKey());
    model.appendTab(model.nestID(), tab);
    model.load(url, tab);
  }
  window->controller->show();
  return true;
}

bool BrowserApp::reopenInWindow(const sessions::ClosedTab& tab) {
  OpenWindow* target = owning(tab.window);
  if (target == nullptr) target = preferred();
  if (target == nullptr) return false;
  target->controller->show();
  target->controller->browser().reopen(tab);
  return true;
}

// ---- Commands.

void BrowserApp::newWindow() { launch_.openWindow(WindowRequest::newTab(), RestoredThen::newTab()); }

void BrowserApp::reopenLastClosed() {
  // Asked again here: a chord or an open menu may act on models that changed since validation.
  if (!launch_.hasLaunched() || !validateCommand(AppCommand::reopenClosedTab, commandFacts()).enabled) return;
  auto item = sessions_->closed().takeNewest();
  if (!item) return;
  if (auto* tab = std::get_if<sessions::ClosedTab>(&*item)) {
    launch_.reopenTab(std::move(*tab));
    log::sessions.info("reopened a closed tab");
    return;
  }
  const auto& record = std::get<velmora_interface::SessionWindowRecord>(*item);
  auto restored = sessions_->reopenWindow(record, nests_->ids(), nests_->nestToShow(), pinnedRecords());
  openRestoredWindows(std::move(restored), RestoredThen::nothing());
  log::sessions.info("reopened a closed window");
  validateCommands();
}

CommandFacts BrowserApp::commandFacts() const {
  CommandFacts facts;
  facts.hasSessions = sessions_ != nullptr;
  facts.closedItems = sessions_->closed().items().size();
  facts.newestClosedIsWindow =
      !sessions_->closed().empty() &&
      std::holds_alternative<velmora_interface::SessionWindowRecord>(sessions_->closed().items().front());
  facts.hasLaunched = launch_.hasLaunched();
  facts.nestsEditable = nests_->isEditable();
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
    window->menus->refresh();
    const WindowFacts shown = window->menus->facts();
    for (const auto& [action, command] : {std::pair{"win.toggle-full-screen", WindowCommand::toggleFullScreen},
                                          std::pair{"win.pin-tab", WindowCommand::pinTab},
                                          std::pair{"win.toggle-sidebar", WindowCommand::toggleSidebar}}) {
      if (const auto state = validateWindowCommand(command, shown); state.title)
        mainMenu_.retitle(action, *state.title);
    }
  }
  enable("open-file", validateCommand(AppCommand::openFile, facts));
  refreshMemoryMenu();
}

void BrowserApp::refreshMemoryMenu() {
  std::optional<std::string> figure;
  if (sampler_ && sampler_->latest()) figure = sampler_->latest()->total + " / " + sampler_->latest()->meter.budget;
  std::optional<std::string> offer;
  if (const auto& held = offers_->offer()) offer = held->restTitle() + " (frees ≈ " + held->frees + ")";
  mainMenu_.showMemory(figure, offer);
}

void BrowserApp::addMenuButtons(window::BrowserWindowController& controller) {
  for (window::PageControls* controls :
       {&controller.browser().sidebarControls(), &controller.browser().topBarControls()}) {
    auto* button = Gtk::make_managed<Gtk::MenuButton>();
    button->set_icon_name("open-menu-symbolic");
    button->set_has_frame(false);
    button->set_tooltip_text("Main menu");
    button->set_menu_model(mainMenu_.model());
    button->set_focus_on_click(false);
    // The commands' state is checked each time the menu opens.
    if (auto* popover = button->get_popover())
      popover->signal_show().connect([this, shown = &controller] {
        validateCommands();
        // The move submenus act on the active tab of the window the menu opens from.
        for (auto& open : windows_)
          if (open.controller.get() == shown && open.menus)
            open.menus->fillMoveMenus(*mainMenu_.moveToFolderMenu(), *mainMenu_.moveToNestMenu());
      });
    controls->buttons().append(*button);
  }
}

void BrowserApp::chooseFiles() {
  if (!validateCommand(AppCommand::openFile, commandFacts()).enabled) return;
  auto* front = preferred();
  auto chooser = Gtk::FileChooserNative::create("Open file", Gtk::FileChooser::Action::OPEN, "Open", "Cancel");
  if (front != nullptr) chooser->set_transient_for(front->controller->window());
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
  if (auto* front = preferred()) dialog->set_transient_for(front->controller->window());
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
    quitQuestion_->show(front->controller->window(), std::move(answered));
  } else {
    quitQuestion_->showAlone(std::move(answered));
  }
}

base::Task<void> BrowserApp::quitting() {
  stopSampler();
  co_await sessions_->saveBeforeQuitting();
  updates_->quitting();
  const std::size_t left = storage_->close(storageCloseLimit);
  if (left > 0) log::storage.error("quit: {} storage calls were dropped", left);
  log::app.notice("quit: the session is written and the store is closed");
  application_.quit();
}

}  // namespace velmora::app
