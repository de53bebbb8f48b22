#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "shell/base/Clock.hpp"
#include "shell/base/Kept.hpp"
#include "shell/base/ProgramVersion.hpp"
#include "shell/base/Task.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/kit/DesktopColorScheme.hpp"
#include "shell/platform/PathBookmarks.hpp"
#include "shell/settings/Settings.hpp"
#include "shell/window/OpenWindows.hpp"

// The run holds every engine of the program, but a file that uses the run reaches only a few of
// them: the engines are declared here and each file includes the headers of those it uses, so a
// change to one feature rebuilds that feature's files and not every file that sees the run.
namespace velmora_interface {
struct PinnedTabRecord;
struct RestoredWindow;
struct SessionWindowRecord;
}  // namespace velmora_interface

namespace velmora {
class ProfileLock;
class Storage;
class WriteTrouble;
}  // namespace velmora

namespace velmora::base {
class WorkerThread;
}
namespace velmora::browser {
class BrowserModel;
class SiteZoom;
}  // namespace velmora::browser
namespace velmora::downloads {
class Downloads;
}
namespace velmora::history {
class HistoryEngine;
}
namespace velmora::import {
class ImportSource;
}
namespace velmora::kit {
class ApplicationAppearance;
}
namespace velmora::memory {
class SampleTimer;
class MemoryBudget;
class MemorySampler;
class RestOffers;
class WindowOffers;
}  // namespace velmora::memory
namespace velmora::nests {
class FolderLoginStores;
class Nests;
}  // namespace velmora::nests
namespace velmora::pages {
class FactoryLoginSessions;
class WebKitSiteDataStores;
}  // namespace velmora::pages
namespace velmora::platform {
class GioBrowserLookup;
}
namespace velmora::privacy {
class ContentRules;
class RememberingPermissions;
class SavedPermissions;
class SiteData;
}  // namespace velmora::privacy
namespace velmora::sessions {
class Sessions;
}
namespace velmora::settings {
class DownloadsFolder;
}
namespace velmora::setup {
class SetupDefaultBrowser;
class SetupModel;
class SetupNests;
}  // namespace velmora::setup
namespace velmora::sidebar {
class PinnedTabs;
}
namespace velmora::updates {
class UpdatesRun;
}
namespace velmora::window {
class BrowserWindowController;
class StandardWindowServices;
struct WindowServices;
}  // namespace velmora::window

namespace velmora::run {

class DefaultBrowser;
class NestsForSiteData;
class SidebarNames;

// The engines and models of one run of the program, apart from the application's lifecycle: made in
// launch order by `makeRun`, shared by every window, ended with the run. A feature that attaches to
// a window reaches what it needs here; the open windows are listed in `windows`, each with the faces
// the features gave it. Main thread only.
struct Run {
  // What the run asks of the application; both required (a run refuses to be made without them).
  struct Hooks {
    // The application's commands may have changed their state (a closed tab was kept, the history
    // was cleared).
    std::function<void()> commandsChanged;
    // The updater relaunches into a new version through the quit path.
    std::function<void()> quit;
  };
  // How long a memory reading still under way may hold the quit.
  static constexpr std::chrono::milliseconds memoryStopLimit{500};

  explicit Run(Hooks hooks);
  ~Run();
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  Hooks hooks;
  // The one version of the program everything shows: About, the Updates card, feedback.
  base::ProgramVersion version = base::ProgramVersion::ofBuild();
  base::SystemClock clock;
  // Reading the settings reads the search engine, which is the launch's first call into the core: a
  // core that does not match this shell ends the program there.
  settings::Settings settings{settings::Settings::standardFile()};
  platform::PathBookmarks bookmarks;
  std::unique_ptr<settings::DownloadsFolder> downloadsFolder;
  kit::DesktopColorScheme desktop;
  std::unique_ptr<kit::ApplicationAppearance> appearance;
  // The downloads of this run; made before the windows and outliving them.
  std::unique_ptr<downloads::Downloads> downloads;
  // Content blocking for the whole run; the windows' pages wait for it to settle.
  std::shared_ptr<privacy::ContentRules> contentRules;
  // The program's data folder, resolved once before anything in it opens: its real path, which
  // the lock, the database, the website data and the compiled content rules all use for the whole
  // run, so that a link on the way that changes meanwhile cannot split them. The folder as named
  // when the store lives in memory; none when the folder cannot be used.
  std::optional<std::filesystem::path> dataFolder;
  // This program's hold on the data folder, taken before anything in it opens and kept until the
  // program ends; none when the store lives in memory, or when the folder could not be held (then
  // the store stays closed and the website data lives in memory). On a file system that takes no
  // locks it is kept without holding anything, and the folder is used as before there was a lock.
  std::unique_ptr<ProfileLock> profileLock;
  std::unique_ptr<Storage> storage;
  // Whether the store refuses the user's changes: told once per failing period in the window in use,
  // and what the models still owe the store written again once it takes writes.
  std::unique_ptr<WriteTrouble> writeTrouble;
  // The traffic log, the updates model and the updater, from right after the storage gateway.
  std::unique_ptr<updates::UpdatesRun> updates;
  // The history of this profile, over the store; the windows report to its recorder.
  std::unique_ptr<history::HistoryEngine> history;
  std::unique_ptr<sessions::Sessions> sessions;
  std::unique_ptr<SidebarNames> sidebarNames;
  std::unique_ptr<window::StandardWindowServices> services;
  std::unique_ptr<pages::FactoryLoginSessions> loginSessions;
  std::unique_ptr<nests::FolderLoginStores> loginStores;
  std::unique_ptr<nests::Nests> nests;
  // Memory: the budget and the rest offers for the whole run, the windows as they reach them, and
  // the sampler with its worker and timer from the end of the launch until the quit.
  std::unique_ptr<memory::MemoryBudget> memoryBudget;
  std::unique_ptr<memory::WindowOffers> windowOffers;
  std::unique_ptr<memory::RestOffers> offers;
  std::unique_ptr<sidebar::PinnedTabs> pinnedTabs;
  // The remembered camera and microphone answers as the settings list them, and the store every
  // window's model remembers answers through, which keeps that list in step.
  std::unique_ptr<privacy::SavedPermissions> savedPermissions;
  std::unique_ptr<privacy::RememberingPermissions> permissions;
  // The website data of every login group, and the model the Privacy settings list it with.
  std::unique_ptr<pages::WebKitSiteDataStores> siteDataStores;
  std::unique_ptr<NestsForSiteData> siteDataNests;
  std::unique_ptr<privacy::SiteData> siteData;
  std::unique_ptr<browser::SiteZoom> siteZoom;
  // Whether this program is the desktop's web browser, and the request to make it so.
  std::unique_ptr<platform::GioBrowserLookup> browserLookup;
  std::unique_ptr<DefaultBrowser> defaultBrowser;
  // The first-run setup and every later import from another browser, with what it reaches.
  std::unique_ptr<setup::SetupNests> setupNests;
  std::unique_ptr<setup::SetupDefaultBrowser> setupDefaultBrowser;
  std::unique_ptr<import::ImportSource> importer;
  std::unique_ptr<setup::SetupModel> setup;
  // The open browser windows, front first, with each feature's face of each window.
  window::OpenWindows windows;
  // What follows settings for the whole run.
  std::vector<base::Tracker> followers;

  // Whether the store and the website data live in memory only this run: a store in memory, or a
  // data folder this program does not hold.
  bool inMemory() const;
  // The window the user is in: the active one, else the first that opened.
  window::BrowserWindowController* preferredWindow() const;
  // Every open window's model, in the order the windows opened.
  std::vector<const browser::BrowserModel*> models() const;
  // The services every browser window of the run is made with.
  window::WindowServices windowServices();

  // ---- The launch's loads, in its order.
  base::Task<void> loadNests();
  base::Task<void> loadSiteZoom();
  base::Task<void> loadPinnedTabs();
  base::Task<std::vector<velmora_interface::RestoredWindow>> restoreSession();
  // The closed window brought back as the first windows are at launch.
  std::vector<velmora_interface::RestoredWindow> reopenWindow(const velmora_interface::SessionWindowRecord& record);

  // ---- Memory sampling, from the end of the launch until the quit.
  void startSampler(bool shown);
  void setSamplerVisible(bool shown);
  // Ends the sampling: nothing is measured or handed on after it.
  void stopSampler();
  const memory::MemorySampler* sampler() const { return sampler_.get(); }
  // How many samples the sampler has handed on this run.
  std::size_t samplesTaken() const { return samples_; }
  // Asks the sampler for a reading now (nothing before it starts or after it stopped).
  void readMemoryNow();

  // Keeps a feature's object for the whole run (an application command's window, what follows a
  // command's enablement); what was kept last goes first, and all of it before the models.
  template <class T>
  T& keep(std::unique_ptr<T> kept) {
    return kept_.keep(std::move(kept));
  }

 private:
  std::vector<velmora_interface::PinnedTabRecord> pinnedRecords() const;

  std::unique_ptr<base::WorkerThread> memoryWorker_;
  std::unique_ptr<memory::SampleTimer> sampleTimer_;
  std::unique_ptr<memory::MemorySampler> sampler_;
  std::size_t samples_ = 0;
  base::Kept kept_;
};

// Makes the run's models in launch order and wires them to each other.
std::unique_ptr<Run> makeRun(Run::Hooks hooks);

// Makes content blocking and starts it with the setting "Block ads and trackers" (off under a test
// host), then follows the setting.
void startContentRules(Run& run);

}  // namespace velmora::run
