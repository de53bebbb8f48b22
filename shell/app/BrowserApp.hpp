#pragma once

#include <gtkmm/application.h>

#include <memory>
#include <optional>
#include <vector>

#include "shell/app/AppLaunch.hpp"
#include "shell/app/CommandValidation.hpp"
#include "shell/app/MainMenu.hpp"
#include "shell/app/QuitRequests.hpp"
#include "shell/app/WindowVisibility.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/requests/AlertSheet.hpp"
#include "shell/run/Run.hpp"
#include "shell/sessions/FirstWindows.hpp"
#include "shell/window/BrowserWindowController.hpp"

namespace velmora::app {

// The application's lifecycle: the run's models (`run::Run`, made in launch order when the
// application starts), the launch, the application's commands, the browser windows it opens (each
// feature attaches itself to them) and the quit path. Main thread only.
class BrowserApp final : public LaunchHost {
 public:
  // How long the storage gateway may take to finish its queue at quit.
  static constexpr std::chrono::milliseconds storageCloseLimit{2000};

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

  run::Run& run() { return *run_; }
  // The main menu every window's menu button shows.
  MainMenu& mainMenu() { return mainMenu_; }

  // ---- LaunchHost.
  base::Task<void> loadNests() override;
  base::Task<void> loadSiteZoom() override;
  base::Task<void> loadPinnedTabs() override;
  base::Task<std::vector<velmora_interface::RestoredWindow>> restoreSession() override;
  void followNests() override { mainMenu_.followNests(*run_->nests); }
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
  window::BrowserWindowController& open(window::WindowOpening opening, window::WindowPlacement placement = {});
  // The main menu's button in the sidebar and in the top bar of a window.
  void addMenuButtons(window::BrowserWindowController& controller);
  void forgetWindow(window::BrowserWindowController* controller);
  // The preferred window for handed-over addresses: the active one, else the first.
  window::BrowserWindowController* preferred() { return run_->preferredWindow(); }
  window::BrowserWindowController* owning(const std::weak_ptr<const void>& model);
  CommandFacts commandFacts() const;
  // The Memory menu's figure and rest-offer items, as the latest sample and the offers stand.
  void refreshMemoryMenu();
  // The quit question over the front browser window, or on its own when none is open.
  void askBeforeQuitting(const velmora_interface::QuitQuestion& words, std::function<void(QuitAnswer)> done);
  base::Task<void> quitting();

  Gtk::Application& application_;
  // The run's engines and models, made in launch order before the launch starts.
  std::unique_ptr<run::Run> run_;
  WindowVisibility visibility_{[this](bool shown) { run_->setSamplerVisible(shown); }};
  // The open browser windows in the order they opened; the run lists them front first.
  std::vector<std::unique_ptr<window::BrowserWindowController>> windows_;
  std::vector<std::unique_ptr<window::BrowserWindowController>> closing_;
  std::vector<base::Tracker> followers_;
  MainMenu mainMenu_;
  AppLaunch launch_;
  std::unique_ptr<QuitRequests> quitRequests_;
  std::unique_ptr<requests::AlertSheet> quitQuestion_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::app
