#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "shell/app/IncomingLinks.hpp"
#include "shell/app/LaunchHost.hpp"
#include "shell/base/Clock.hpp"
#include "shell/base/Lifetime.hpp"

namespace velmora::app {

// The application's course from launch on: the launch tail that loads the models and opens the
// first windows, addresses handed over by other programs before and after it, and the one way a
// browser window opens for a reason, which brings the kept windows of the last session back first
// when no window is open. One for the run, owned by the application; main thread only.
class AppLaunch {
 public:
  AppLaunch(LaunchHost& host, const base::Clock& clock, LinkKind kind = coreLinkKind,
            OpenableFile openable = isOpenableFile);
  AppLaunch(const AppLaunch&) = delete;
  AppLaunch& operator=(const AppLaunch&) = delete;

  // Loads the Nests, zoom levels and pinned tabs, restores the session and opens the first windows
  // with the addresses handed over so far, then activates the application and starts what follows.
  base::Task<void> runTail();

  // A batch handed over by another program (or a second start).
  void openIncoming(const std::vector<std::string>& batch);
  // Addresses to open after launch: in the preferred window, else in a new one.
  void openAddresses(std::vector<std::string> urls, Activates activates);
  // Opens a browser window for a reason, or brings the kept windows back first.
  void openWindow(WindowRequest request, RestoredThen then);
  // A closed tab to bring back: in a window when one is open, else in a new window.
  void reopenTab(sessions::ClosedTab tab);

  bool hasLaunched() const { return hasLaunched_; }
  bool isRestoringKeptWindow() const { return isRestoringKeptWindow_; }
  const std::vector<std::string>& launchURLs() const { return launchURLs_; }

 private:
  base::Task<void> restoreKeptWindows(WindowRequest request, RestoredThen then);

  LaunchHost& host_;
  const base::Clock& clock_;
  LinkKind kind_;
  OpenableFile openable_;
  bool hasLaunched_ = false;
  std::vector<std::string> launchURLs_;
  std::optional<std::chrono::nanoseconds> lastIncoming_;
  std::vector<std::string> waitingURLs_;
  // Closed tabs asked back while the kept windows were being restored; reopened after it.
  std::vector<sessions::ClosedTab> waitingReopens_;
  bool isRestoringKeptWindow_ = false;
  base::Lifetime lifetime_;
};

}  // namespace velmora::app
