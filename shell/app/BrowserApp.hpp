#pragma once

#include <gtkmm/application.h>

#include <memory>
#include <optional>
#include <vector>

#include "shell/app/AppLaunch.hpp"
#include "shell/app/CommandValidation.hpp"
#include "shell/app/MainMenu.hpp"
#include "shell/app/NestsForSiteData.hpp"
#include "shell/app/QuitRequests.hpp"
#include "shell/app/WindowMenus.hpp"
#include "shell/app/WindowVisibility.hpp"
#include "shell/base/Clock.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/browser/SiteZoom.hpp"
#include "shell/commandbar/panel/WindowCommandBar.hpp"
#include "shell/downloads/Downloads.hpp"
#include "shell/history/HistoryEngine.hpp"
#include "shell/kit/ApplicationAppearance.hpp"
#include "shell/kit/DesktopColorScheme.hpp"
#include "shell/memory/MemoryBudget.hpp"
#include "shell/memory/MemorySampler.hpp"
#include "shell/memory/PhysicalMemory.hpp"
#include "shell/memory/RestOffers.hpp"
#include "shell/memory/SystemSampling.hpp"
#include "shell/memory/windows/ModelOfferWindow.hpp"
#include "shell/memory/windows/WindowOffers.hpp"
#include "shell/nests/FolderLoginStores.hpp"
#include "shell/nests/Nests.hpp"
#include "shell/pages/FactoryLoginSessions.hpp"
#include "shell/pages/privacy/WebKitSiteDataStores.hpp"
#include "shell/platform/PathBookmarks.hpp"
#include "shell/privacy/ContentRules.hpp"
#include "shell/privacy/RememberingPermissions.hpp"
#include "shell/privacy/SavedPermissions.hpp"
#include "shell/privacy/SiteData.hpp"
#include "shell/requests/AlertSheet.hpp"
#include "shell/sessions/FirstWindows.hpp"
#include "shell/sessions/ModelSessionWindow.hpp"
#include "shell/sessions/Sessions.hpp"
#include "shell/settings/DownloadsFolder.hpp"
#include "shell/settings/Settings.hpp"
#include "shell/sidebar/PinnedTabs.hpp"
#include "shell/sidebar/PinnedWindow.hpp"
#include "shell/sidebar/SidebarNests.hpp"
#include "shell/storage/Storage.hpp"
#include "shell/updates/UpdatesRun.hpp"
#include "shell/window/BrowserWindowController.hpp"
#include "shell/window/OpenWindows.hpp"
#include "shell/window/StandardWindowServices.hpp"

namespace velmora::app {

// The application's models for the whole run and its browser windows: made in launch order when
// the application starts, wired to each other, and driven by the launch, the application's
// commands and the quit path. Main thread only.
class BrowserApp final : public LaunchHost {
 public:
  // How long the storage gateway may take to finish its queue at quit.
  static constexpr std::chrono::milliseconds storageCloseLimit{2000};
  // How long a memory reading still under way may hold the quit.
  static constexpr std::chrono::milliseconds memoryStopLimit{500};

  explicit BrowserApp(Gtk::Application& application);
  ~BrowserApp() override;
  BrowserApp(const BrowserApp&) = delete;
  BrowserApp& operator=(const BrowserApp&) = delete;

  // Starts the launch tail; the first windows open once the models have loaded.
  void launch();
  AppLaunch& course() { return launch_; }

  // ---- Application commands.
  void newWindow();
  // "Open file…": picks files and opens those the browser shows.
  void chooseFiles();
  void openChosenFiles(const std::vector<std::string>& uris);
  void showAbout();
  // A recent page's item: its address opens in the preferred window, or a new one.
  void openRecentPage(std::string_view text);
  // Enables the application's commands and titles the reopen item for the models as they are now;
  // run before a menu shows and after each change the commands depend on.
  void validateCommands();
  void reopenLastClosed();
  // The quit path: while downloads run the user is asked first, and "Keep downloading" changes
  // nothing; then the downloads stop, the session is written within its limit, the store drained
  // and closed, and the application's main loop ends. A second request while one runs does nothing.
  void quit() { quitRequests_->request(); }
  bool isQuitting() const { return quitRequests_->isQuitting(); }
  // A start with no addresses, here or handed over by another start.
  void activated();

  memory::RestOffers& restOffers() { return *offers_; }

  // ---- LaunchHost.
  base::Task<void> loadNests() override;
  base::Task<void> loadSiteZoom() override;
  base::Task<void> loadPinnedTabs() override;
  base::Task<std::vector<velmora_interface::RestoredWindow>> restoreSession() override;
  void followNests() override { mainMenu_.followNests(*nests_); }
  void openRestoredWindows(std::vector<velmora_interface::RestoredWindow> windows, RestoredThen then) override;
  void makeWindow(WindowRequest request) override;
  void activate() override;
  void startSetupIfDue() override;
  void logLaunchTime(std::int64_t windows) override;
  void startSampler() override;
  bool hasBrowserWindow() const override { return !windows_.empty(); }
  bool bringsKeptWindowsBack() const override;
  bool openInPreferredWindow(const std::vector<std::string>& urls, Activates activates) override;
  bool appendToPreferredWindow(const std::vector<std::string>& urls) override;
  bool reopenInWindow(const sessions::ClosedTab& tab) override;

 private:
  // One open browser window with what the application keeps of it. What each part of the run
  // reaches of it is its face in `openWindows_`.
  struct OpenWindow {
    std::unique_ptr<window::BrowserWindowController> controller;
    std::unique_ptr<sessions::ModelSessionWindow> session;
    std::unique_ptr<WindowMenus> menus;
    // Brings the window to the front of the open windows when the user goes to it.
    sigc::connection activated;
    // Applies the sites' zoom levels to the window's pages again after each change, from any window.
    std::optional<base::Tracker> zoomFollower;
    // The window's memory state; goes first, ending the rests it runs.
    std::unique_ptr<memory::ModelOfferWindow> memory;
  };

  window::BrowserWindowController& open(window::WindowOpening opening, std::optional<sessions::WindowSize> size);
  void windowWillClose(window::BrowserWindowController* controller);
  // The main menu's button in the sidebar and in the top bar of a window.
  void addMenuButtons(window::BrowserWindowController& controller);
  void forgetWindow(window::BrowserWindowController* controller);
  // The preferred window for handed-over addresses: the active one, else the first.
  OpenWindow* preferred();
  OpenWindow* owning(const std::weak_ptr<const void>& model);
  std::vector<velmora_interface::PinnedTabRecord> pinnedRecords() const;
  CommandFacts commandFacts() const;
  void followSettings();
  // The quit ends the sampling first: nothing is measured or handed on after it.
  void stopSampler();
  // The Memory menu's figure and rest-offer items, as the latest sample and the offers stand.
  void refreshMemoryMenu();
  // The quit question over the front browser window, or on its own when none is open.
  void askBeforeQuitting(const velmora_interface::QuitQuestion& words, std::function<void(QuitAnswer)> done);
  base::Task<void> quitting();

  // The sidebar reads Nest names from the list, which is made after the window services it needs.
  // Makes content blocking and starts it with the setting "Block ads and trackers" (off under a
  // test host), then follows the setting.
  void startContentRules();

  class SidebarNames final : public sidebar::SidebarNests {
   public:
    std::optional<std::string> nestName(const std::string& nestID) const override;
    std::vector<Choice> nestList() const override;
    const nests::Nests* nests = nullptr;
  };

  Gtk::Application& application_;
  base::SystemClock clock_;
  // The open browser windows, front first, with each feature's face of each window; the models that
  // want "the windows, as X" take `openWindows_.as<X>()`.
  window::OpenWindows openWindows_;
  // Content blocking for the whole run; the windows' pages wait for it to settle.
  std::shared_ptr<privacy::ContentRules> contentRules_;
  settings::Settings settings_;
  platform::PathBookmarks bookmarks_;
  std::unique_ptr<settings::DownloadsFolder> downloadsFolder_;
  // The downloads of this run; made before the windows and outliving them.
  std::unique_ptr<downloads::Downloads> downloads_;
  kit::DesktopColorScheme desktop_;
  std::unique_ptr<kit::ApplicationAppearance> appearance_;
  std::unique_ptr<Storage> storage_;
  // The traffic log, the updates model and the updater, from right after the storage gateway.
  std::unique_ptr<updates::UpdatesRun> updates_;
  // The history of this profile, over the store; the windows report to its recorder.
  std::unique_ptr<history::HistoryEngine> history_;
  SidebarNames sidebarNames_;
  std::unique_ptr<sessions::Sessions> sessions_;
  std::unique_ptr<window::StandardWindowServices> services_;
  std::unique_ptr<pages::FactoryLoginSessions> loginSessions_;
  std::unique_ptr<nests::FolderLoginStores> loginStores_;
  std::unique_ptr<nests::Nests> nests_;
  std::unique_ptr<sidebar::PinnedTabs> pinnedTabs_;
  std::unique_ptr<browser::SiteZoom> siteZoom_;
  // The remembered camera and microphone answers as the settings list them, and the store every
  // window's model remembers answers through, which keeps that list in step.
  std::unique_ptr<privacy::SavedPermissions> savedPermissions_;
  std::unique_ptr<privacy::RememberingPermissions> permissions_;
  // The website data of every login group, and the model the Privacy settings list it with.
  std::unique_ptr<pages::WebKitSiteDataStores> siteDataStores_;
  std::unique_ptr<app::NestsForSiteData> siteDataNests_;
  std::unique_ptr<privacy::SiteData> siteData_;
  // Memory: the budget and the rest offers for the whole run, the windows as they reach them, and
  // the sampler with its worker and timer from the end of the launch until the quit.
  std::unique_ptr<memory::MemoryBudget> memoryBudget_;
  std::unique_ptr<memory::RestOffers> offers_;
  std::unique_ptr<memory::WindowOffers> windowOffers_;
  WindowVisibility visibility_{[this](bool shown) {
    if (sampler_) sampler_->setVisible(shown);
  }};
  std::unique_ptr<base::WorkerThread> memoryWorker_;
  std::unique_ptr<memory::GLibSampleTimer> sampleTimer_;
  std::unique_ptr<memory::MemorySampler> sampler_;
  std::size_t samples_ = 0;
  std::vector<OpenWindow> windows_;
  std::vector<std::unique_ptr<window::BrowserWindowController>> closing_;
  std::vector<base::Tracker> followers_;
  MainMenu mainMenu_;
  AppLaunch launch_;
  std::unique_ptr<QuitRequests> quitRequests_;
  std::unique_ptr<requests::AlertSheet> quitQuestion_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::app
