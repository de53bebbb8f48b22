#pragma once

#include <gtkmm/application.h>

#include <functional>
#include <memory>
#include <vector>

#include "shell/app/LaunchHost.hpp"
#include "shell/app/MainMenu.hpp"
#include "shell/app/WindowVisibility.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/run/Run.hpp"
#include "shell/window/BrowserWindowController.hpp"

namespace velmora::app {

// The browser windows of the run: opens each one (every feature attaches itself to it, and it gets
// the main menu's buttons), keeps it until it closes, and answers the launch for the models and the
// windows. Main thread only.
class BrowserWindows final : public LaunchHost {
 public:
  struct Hooks {
    // The application's commands depend on the windows: run after a window opens or goes.
    std::function<void()> commandsChanged;
    // The last open window went.
    std::function<void()> noWindowLeft;
    // The user closes the last shown window: it may only hide, whole, while the quit that follows
    // can still end with the run kept open.
    std::function<window::BrowserWindowController::Closing()> lastWindowClosing;
    std::function<bool()> isQuitting;
  };

  BrowserWindows(Gtk::Application& application, run::Run& run, MainMenu& menu, Hooks hooks);
  ~BrowserWindows() override;
  BrowserWindows(const BrowserWindows&) = delete;
  BrowserWindows& operator=(const BrowserWindows&) = delete;

  window::BrowserWindowController& open(window::WindowOpening opening, window::WindowPlacement placement = {});
  bool empty() const { return windows_.empty(); }
  // Shows again every window that only hid when the user closed it; answers how many.
  std::size_t showHidden();
  // Whether a window that closed is still waiting to go at the next turn.
  bool hasClosing() const { return !closing_.empty(); }
  // The preferred window for handed-over addresses: the active one, else the first.
  window::BrowserWindowController* preferred() { return run_.preferredWindow(); }

  // ---- LaunchHost.
  base::Task<void> loadNests() override;
  base::Task<void> loadSiteZoom() override;
  base::Task<void> loadPinnedTabs() override;
  base::Task<std::vector<velmora_interface::RestoredWindow>> restoreSession() override;
  void followNests() override { menu_.followNests(*run_.nests); }
  void openRestoredWindows(std::vector<velmora_interface::RestoredWindow> windows, RestoredThen then) override;
  void makeWindow(WindowRequest request) override;
  void activate() override;
  void tellIfStorageClosed() override;
  void startSetupIfDue() override;
  void logLaunchTime(std::int64_t windows) override;
  void startSampler() override;
  void prepareHistorySearch() override;
  bool hasBrowserWindow() const override { return !windows_.empty(); }
  bool bringsKeptWindowsBack() const override;
  bool openInPreferredWindow(const std::vector<std::string>& urls, Activates activates) override;
  bool appendToPreferredWindow(const std::vector<std::string>& urls) override;
  bool reopenInWindow(const sessions::ClosedTab& tab) override;

 private:
  // The main menu's button in the sidebar and in the top bar of a window.
  void addMenuButtons(window::BrowserWindowController& controller);
  void forgetWindow(window::BrowserWindowController* controller);
  window::BrowserWindowController* owning(const std::weak_ptr<const void>& model);

  Gtk::Application& application_;
  run::Run& run_;
  MainMenu& menu_;
  Hooks hooks_;
  WindowVisibility visibility_{[this](bool shown) { run_.setSamplerVisible(shown); }};
  // The open browser windows in the order they opened; the run lists them front first.
  std::vector<std::unique_ptr<window::BrowserWindowController>> windows_;
  std::vector<std::unique_ptr<window::BrowserWindowController>> closing_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::app
