#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interface/types/SessionRecords.hpp"
#include "shell/app/WindowRequest.hpp"
#include "shell/base/Task.hpp"

namespace velmora::app {

// Whether the first of the opened tabs comes to the front.
enum class Activates { no, yes };

// What the launch and the opening of windows need of the rest of the application: the models, the
// windows and the subsystems. The application implements it over the real parts; tests record.
class LaunchHost {
 public:
  virtual ~LaunchHost() = default;

  // ---- The launch tail, in this order.
  virtual base::Task<void> loadNests() = 0;
  virtual base::Task<void> loadSiteZoom() = 0;
  virtual base::Task<void> loadPinnedTabs() = 0;
  // The windows of the kept session; none when it is not kept or cannot be read.
  virtual base::Task<std::vector<velmora_interface::RestoredWindow>> restoreSession() = 0;
  virtual void followNests() = 0;
  virtual void openRestoredWindows(std::vector<velmora_interface::RestoredWindow> windows, RestoredThen then) = 0;
  virtual void makeWindow(WindowRequest request) = 0;
  virtual void activate() = 0;
  // When the store did not open, tells the user on the first window why, and that nothing of this
  // run will be kept; when it opened anew in place of a database it moved aside, where that one
  // is: the windows alone look like a first start.
  virtual void tellIfStorageClosed() = 0;
  virtual void startSetupIfDue() = 0;
  virtual void logLaunchTime(std::int64_t windows) = 0;
  virtual void startSampler() = 0;
  // Has the storage read what the history searches keep in memory, off the main thread and behind
  // everything the launch asked of it, so the first search costs what later ones do.
  virtual void prepareHistorySearch() = 0;

  // ---- The open windows.
  virtual bool hasBrowserWindow() const = 0;
  // A window request brings the kept windows back first: sessions keep the last window, their
  // storage is open and the Nests and pinned tabs exist.
  virtual bool bringsKeptWindowsBack() const = 0;
  // Opens the addresses in the preferred window and shows it; false without a window.
  virtual bool openInPreferredWindow(const std::vector<std::string>& urls, Activates activates) = 0;
  // Appends the addresses behind the active tab of the preferred window and shows it, without
  // activating the application; false without a window.
  virtual bool appendToPreferredWindow(const std::vector<std::string>& urls) = 0;
  // Reopens the closed tab in its own window when open, else in the front window; false without one.
  virtual bool reopenInWindow(const sessions::ClosedTab& tab) = 0;
};

}  // namespace velmora::app
