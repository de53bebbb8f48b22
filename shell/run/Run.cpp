#include "shell/run/Run.hpp"

#include <gio/gio.h>
#include <glibmm/miscutils.h>

#include "interface/types/SessionRecords.hpp"
#include "interface/types/StoreRecords.hpp"
#include "shell/base/Follow.hpp"
#include "shell/base/LaunchStage.hpp"
#include "shell/base/Log.hpp"
#include "shell/base/RequiredHooks.hpp"
#include "shell/base/RunMode.hpp"
#include "shell/base/WorkerThread.hpp"
#include "shell/browser/SiteZoom.hpp"
#include "shell/downloads/Downloads.hpp"
#include "shell/history/HistoryEngine.hpp"
#include "shell/import/ImportSource.hpp"
#include "shell/import/Importer.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/kit/ApplicationAppearance.hpp"
#include "shell/memory/MemoryBudget.hpp"
#include "shell/memory/MemorySampler.hpp"
#include "shell/memory/PhysicalMemory.hpp"
#include "shell/memory/RestOffers.hpp"
#include "shell/memory/SystemSampling.hpp"
#include "shell/memory/WorkerSampleTimer.hpp"
#include "shell/memory/offers/OfferWindow.hpp"
#include "shell/memory/offers/WindowOffers.hpp"
#include "shell/nests/FolderLoginStores.hpp"
#include "shell/nests/NestWindow.hpp"
#include "shell/nests/Nests.hpp"
#include "shell/pages/FactoryLoginSessions.hpp"
#include "shell/pages/memory/PageProcessNamer.hpp"
#include "shell/pages/privacy/WebKitSiteDataStores.hpp"
#include "shell/platform/GioBrowserLookup.hpp"
#include "shell/platform/ProgramFolder.hpp"
#include "shell/platform/UserFolders.hpp"
#include "shell/privacy/ContentRules.hpp"
#include "shell/privacy/RememberingPermissions.hpp"
#include "shell/privacy/SavedPermissions.hpp"
#include "shell/privacy/SiteData.hpp"
#include "shell/run/DefaultBrowser.hpp"
#include "shell/run/DefaultBrowserForSetup.hpp"
#include "shell/run/HistoryClearing.hpp"
#include "shell/run/NestsForSiteData.hpp"
#include "shell/run/SavingNotices.hpp"
#include "shell/run/SidebarNames.hpp"
#include "shell/run/StorageNotices.hpp"
#include "shell/run/WindowVoice.hpp"
#include "shell/sessions/SessionWindow.hpp"
#include "shell/sessions/Sessions.hpp"
#include "shell/settings/DownloadsFolder.hpp"
#include "shell/setup/NestsForSetup.hpp"
#include "shell/setup/SetupDefaultBrowser.hpp"
#include "shell/setup/SetupModel.hpp"
#include "shell/setup/SetupNests.hpp"
#include "shell/sidebar/PinnedTabs.hpp"
#include "shell/sidebar/PinnedWindow.hpp"
#include "shell/storage/DatabaseFiles.hpp"
#include "shell/storage/ProfileLock.hpp"
#include "shell/storage/Storage.hpp"
#include "shell/storage/StorageOpening.hpp"
#include "shell/storage/WriteTrouble.hpp"
#include "shell/updates/UpdatesRun.hpp"
#include "shell/window/BrowserWindowController.hpp"
#include "shell/window/StandardWindowServices.hpp"
#include "shell/window/WindowServices.hpp"

namespace velmora::run {

namespace {

// The program's own desktop entry, shipped among its resources: what the desktop is given when it
// knows no entry of the program's id yet and the program is to become the default browser.
std::string desktopEntry() {
  GBytes* bytes = g_resources_lookup_data("/org/velmora/Velmora/org.velmora.Velmora.desktop",
                                          G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (bytes == nullptr) return {};
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string text(data, size);
  g_bytes_unref(bytes);
  return text;
}

// The running program's executable, from the kernel's link to it.
std::filesystem::path programFile() {
  const auto folder = platform::programFolder();
  return folder ? *folder / "velmora" : std::filesystem::path("velmora");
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

pages::WebsiteStorage websiteStorage(bool inMemory) {
  return inMemory ? pages::WebsiteStorage::inMemory : pages::WebsiteStorage::onDisk;
}

}  // namespace

Run::Run(Hooks given) : hooks(std::move(given)) {
  base::requireHooks("Run", {{"commandsChanged", bool(hooks.commandsChanged)}, {"quit", bool(hooks.quit)}});
}

Run::~Run() {
  // The features' objects go first, in the reverse of the order they were kept, while the models
  // they reach are still there.
  kept_.clear();
  // The closed items go with the session keeper, before the history edits.
  if (history) history->edits.onClear = nullptr;
  followers.clear();
  stopSampler();
}

bool Run::inMemory() const {
  return StorageOpening::location(settings) == StorageLocation::memory || profileLock == nullptr;
}

window::BrowserWindowController* Run::preferredWindow() const {
  const auto opened = windows.inOpeningOrder();
  for (auto* window : opened)
    if (window->window().is_active()) return window;
  return opened.empty() ? nullptr : opened.front();
}

std::vector<const browser::BrowserModel*> Run::models() const {
  std::vector<const browser::BrowserModel*> list;
  for (auto* window : windows.inOpeningOrder()) list.push_back(&window->model());
  return list;
}

window::WindowServices Run::windowServices() {
  window::WindowServices made = services->services();
  made.shownNest = [this] { return nests->nestToShow(); };
  made.loginGroups = [this](const std::string& id) {
    const auto nest = nests->nest(id);
    return nest ? nest->group : LoginGroup::shared();
  };
  made.shape = [this] { return settings.shape.get(); };
  made.searchEngine = [this] { return settings.searchEngine.get(); };
  made.pinnedTabs = pinnedTabs.get();
  made.contentRules = contentRules;
  made.history = &history->recorder;
  made.keepClosedTab = [this](sessions::ClosedTab tab) {
    sessions->closed().push(std::move(tab));
    hooks.commandsChanged();
  };
  return made;
}

// ---- The launch's loads.

base::Task<void> Run::loadNests() { co_await nests->load(); }

// Windows open after the load; one that is already open follows the loaded levels on its own.
base::Task<void> Run::loadSiteZoom() { co_await siteZoom->load(); }

base::Task<void> Run::loadPinnedTabs() { co_await pinnedTabs->load(); }

base::Task<std::vector<velmora_interface::RestoredWindow>> Run::restoreSession() {
  co_return co_await sessions->restore(nests->ids(), nests->nestToShow(), pinnedRecords());
}

std::vector<velmora_interface::RestoredWindow> Run::reopenWindow(const velmora_interface::SessionWindowRecord& record) {
  return sessions->reopenWindow(record, nests->ids(), nests->nestToShow(), pinnedRecords());
}

std::vector<velmora_interface::PinnedTabRecord> Run::pinnedRecords() const {
  std::vector<velmora_interface::PinnedTabRecord> records;
  for (const auto& tab : pinnedTabs->list()) records.push_back({tab.key, tab.url, tab.title});
  return records;
}

// ---- Memory sampling.

void Run::readMemoryNow() {
  if (sampler_) sampler_->requestRead();
}

void Run::startSampler(bool shown) {
  if (sampler_) return;
  memoryWorker_ = std::make_unique<base::WorkerThread>("memory");
  // The timer waits on the worker, so that a timed reading wakes the main thread only with its answer,
  // and stays there between readings, so that each wakes the worker only when it is due.
  sampleTimer_ = std::make_unique<memory::WorkerSampleTimer>(*memoryWorker_, memory::MemorySampler::interval);
  sampler_ = std::make_unique<memory::MemorySampler>(settings, *memoryBudget, *offers, *sampleTimer_,
                                                     memory::onWorker(*memoryWorker_), memory::systemMeasure());
  // Each tab's own figure comes from its page's web process, as that process reported itself.
  sampler_->nameProcesses = pages::pageProcessNamer([this] { return models(); });
  const auto readNow = [this] {
    if (sampler_) sampler_->requestRead();
  };
  memoryBudget->onReadNow = readNow;
  offers->onReadNow = readNow;
  sampler_->onSample = [this](const std::optional<memory::MemoryFigures>& figures, memory::ReadKind kind,
                              std::function<void()> delivered) {
    ++samples_;
    offers->update(figures, kind,
                   [this, figures, delivered = std::move(delivered)](const memory::RestOffers::Display& display) {
                     windowOffers->distribute(figures, display);
                     delivered();
                   });
  };
  log::memory.notice("memory: sampling once a second while a browser window is shown");
  sampler_->setVisible(shown);
}

void Run::setSamplerVisible(bool shown) {
  if (sampler_) sampler_->setVisible(shown);
}

void Run::stopSampler() {
  if (!sampler_) return;
  memoryBudget->onReadNow = [] {};
  offers->onReadNow = [] {};
  sampler_.reset();
  // A reading still under way is left to finish on its own; its answer finds no sampler.
  memoryWorker_->shutdown(memoryStopLimit);
  log::memory.notice("quit: the memory sampler stopped after {} samples", samples_);
}

std::unique_ptr<Run> makeRun(Run::Hooks hooks) {
  auto made = std::make_unique<Run>(std::move(hooks));
  Run& run = *made;
  run.downloadsFolder =
      std::make_unique<settings::DownloadsFolder>(run.settings, run.bookmarks, platform::userDownloadsFolder());
  run.appearance = std::make_unique<kit::ApplicationAppearance>(Gtk::Settings::get_default(), run.desktop);
  run.appearance->follow([&run] { return appearanceFor(run.settings.theme.get()); });
  log::app.notice("launch: core {}", core::coreVersion());
  base::logLaunchStage("settings read, core checked");
  run.downloads = std::make_unique<downloads::Downloads>(run.downloadsFolder->userDownloads(), run.clock);
  run.downloads->setFolderForNextDownload([&run] { return run.downloadsFolder->nextDownloadFolder(); });
  // A download's start, end or failure is spoken, at low priority, in the window the user is in.
  run.downloads->setOnAnnounce(frontWindowVoice([&run]() -> window::BrowserViewController* {
    auto* front = run.preferredWindow();
    return front != nullptr ? &front->browser() : nullptr;
  }));

  // The data folder is resolved once, and the profile held, before anything of it opens; a program
  // that cannot hold it opens none of its saved data.
  std::optional<ProfileRefusal> refused;
  const std::string dataHome = Glib::get_user_data_dir();
  if (StorageOpening::location(run.settings) == StorageLocation::file) {
    auto folder = database_files::usableFolder(dataHome);
    if (!folder) {
      refused = ProfileRefusal::fileError(folder.error());
    } else {
      run.dataFolder = *folder;
      if (auto held = ProfileLock::take(*folder)) {
        if (const auto& why = held->unheldBecause()) {
          log::storage.error(
              "storage: the profile can't be held, as its folder's file system takes no locks ({}); another "
              "Velmora started on it would not be noticed",
              why->text());
        }
        run.profileLock = std::make_unique<ProfileLock>(std::move(*held));
      } else {
        refused = held.error();
      }
    }
  } else {
    run.dataFolder = database_files::folderPath(dataHome);
  }
  if (refused && refused->kind == ProfileRefusal::Kind::inUse) {
    // The settings file belongs to the program that holds the profile: this run keeps nothing.
    run.settings.keepChangesForThisRun();
    log::settings.notice("settings: changes are kept for this run only, as another Velmora holds the profile");
  }
  startContentRules(run);
  base::logLaunchStage("content rules started");
  run.storage = StorageOpening::openAtLaunch(run.settings, run.dataFolder ? run.dataFolder->string() : std::string(),
                                             std::move(refused));
  run.writeTrouble = std::make_unique<WriteTrouble>(
      unsavedChangesNotice([&run] { return run.preferredWindow(); },
                           [&run] { return static_cast<const WriteTrouble*>(run.writeTrouble.get()); }));
  run.storage->whenDamaged(damagedDataNotice(
      [&run] { return run.preferredWindow(); },
      folderForUser(database_files::folderPath(Glib::get_user_data_dir()), Glib::get_home_dir()),
      [&run] { return run.sessions && run.sessions->lastSessionUnread() ? LastTabs::unread : LastTabs::read; }));
  run.settings.whenWritesFail(unsavedSettingsNotice([&run] { return run.preferredWindow(); }, run.settings));
  base::logLaunchStage("store opening");
  run.updates = std::make_unique<updates::UpdatesRun>(*run.storage, run.settings, run.clock, run.version,
                                                      base::runModeFromEnvironment(), [&run] { run.hooks.quit(); });
  base::logLaunchStage("traffic log and updates started");
  run.history = std::make_unique<history::HistoryEngine>(*run.storage, *run.storage, run.clock, run.settings);
  run.history->start();
  const bool inMemory = run.inMemory();
  // Without a usable folder the website data lives in memory, and this path is never used.
  const std::filesystem::path data =
      run.dataFolder.value_or(std::filesystem::path(database_files::folderPath(dataHome))) / "website-data";

  run.sessions = std::make_unique<sessions::Sessions>(*run.storage, *run.writeTrouble, run.clock,
                                                      keepingFor(run.settings.whenVelmoraOpens.get()),
                                                      run.windows.as<sessions::SessionWindow>());
  forgetClosedItemsOnHistoryClear(run.history->edits, run.sessions->closed(), [&run] { run.hooks.commandsChanged(); });
  run.followers.emplace_back([&run] {
    const auto keeping = keepingFor(run.settings.whenVelmoraOpens.get());
    if (keeping != run.sessions->keeping()) run.sessions->setKeeping(keeping);
  });

  run.sidebarNames = std::make_unique<SidebarNames>(run.nests);
  run.services =
      std::make_unique<window::StandardWindowServices>(run.settings, *run.sidebarNames, websiteStorage(inMemory), data);
  run.services->views().setContentRules(run.contentRules);
  // The pages' downloads go straight from their network sessions to the downloads list.
  run.services->views().setDownloads(run.downloads.get());
  // The shared group's session starts the engine's network process; made now, that process starts
  // while the models and the first window are made instead of after, when the first page waits for it.
  run.services->views().networkSession(LoginGroup::shared());
  run.followers.emplace_back(
      [&run] { run.services->views().setPagesInspectable(run.settings.allowWebInspector.get()); });
  run.loginSessions = std::make_unique<pages::FactoryLoginSessions>(run.services->views());
  run.loginStores = std::make_unique<nests::FolderLoginStores>(
      inMemory ? nests::WebsiteDataKeeping::inMemory : nests::WebsiteDataKeeping::onDisk,
      nests::WebsiteDataFolders({data}), *run.loginSessions);
  run.nests = std::make_unique<nests::Nests>(*run.storage, *run.writeTrouble, *run.loginStores, run.settings,
                                             [&run] { return dateFromMilliseconds(run.clock.wallMilliseconds()); });
  run.nests->windows = run.windows.as<nests::NestWindow>();
  run.memoryBudget = std::make_unique<memory::MemoryBudget>(run.settings, memory::systemBudgetMemory());
  run.windowOffers = std::make_unique<memory::WindowOffers>(run.windows.as<memory::OfferWindow>());
  run.offers = std::make_unique<memory::RestOffers>(run.settings, run.windowOffers->gather(),
                                                    run.windowOffers->restTabs(), run.windowOffers->show());
  run.offers->findRest = run.windowOffers->findRest();
  // Turning the near-budget notice on or off asks for a reading at once, so that the notice comes or
  // goes without waiting for the next timed sample; asked during a reading, it reads once more after.
  run.followers.push_back(base::follow([&run] { return run.settings.budgetNotice.get(); },
                                       [&run](bool) { run.readMemoryNow(); }, base::FirstValue::skip));
  run.pinnedTabs = std::make_unique<sidebar::PinnedTabs>(run.storage.get(), *run.writeTrouble);
  run.savedPermissions = std::make_unique<privacy::SavedPermissions>(
      *run.storage, [&run] { return dateFromMilliseconds(run.clock.wallMilliseconds()); });
  run.permissions = std::make_unique<privacy::RememberingPermissions>(
      *run.storage, [saved = run.savedPermissions.get(), alive = run.savedPermissions->lifetime().token()] {
        if (!alive.expired()) saved->refresh();
      });
  run.siteDataStores = std::make_unique<pages::WebKitSiteDataStores>(
      run.services->views(), websiteStorage(inMemory),
      [folders = nests::WebsiteDataFolders({data})] { return folders.identifiers().size(); });
  run.siteDataNests = std::make_unique<NestsForSiteData>(*run.nests);
  run.siteData = std::make_unique<privacy::SiteData>(*run.siteDataStores, *run.siteDataNests, run.clock);
  run.siteZoom = std::make_unique<browser::SiteZoom>(run.storage.get());
  run.browserLookup =
      std::make_unique<platform::GioBrowserLookup>(run::DefaultBrowser::desktopId, desktopEntry(), programFile());
  run.defaultBrowser =
      std::make_unique<DefaultBrowser>(*run.browserLookup, std::string(DefaultBrowser::desktopId), std::string());
  run.defaultBrowser->refresh();
  run.setupNests = std::make_unique<setup::NestsForSetup>(*run.nests);
  run.setupDefaultBrowser = std::make_unique<DefaultBrowserForSetup>(*run.defaultBrowser);
  run.importer = std::make_unique<import::Importer>();
  run.setup = std::make_unique<setup::SetupModel>(*run.setupNests, *run.setupDefaultBrowser, *run.importer,
                                                  run.settings, run.clock, memory::systemBudgetMemory());
  run.pinnedTabs->windows = run.windows.as<sidebar::PinnedWindow>();
  base::logLaunchStage("models made");
  return made;
}

}  // namespace velmora::run
