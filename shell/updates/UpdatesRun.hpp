#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "shell/base/Clock.hpp"
#include "shell/base/ProgramVersion.hpp"
#include "shell/base/RunMode.hpp"
#include "shell/connections/TrafficLog.hpp"
#include "shell/settings/Settings.hpp"
#include "shell/storage/ConnectionStorage.hpp"
#include "shell/updates/UpdateWindowsSlot.hpp"
#include "shell/updates/Updater.hpp"
#include "shell/updates/UpdatesModel.hpp"
#include "shell/updates/engine/SettingsFilePreferences.hpp"
#include "shell/updates/engine/UpdateBuildSettings.hpp"

namespace velmora::updates {

// The run's traffic log, updates model and updater, made at launch right after the storage
// gateway: the updater is made and started only when no test host runs the program. At quit a
// downloaded update goes in place, and when the user chose to install it now, the new version is
// the program to start once this one has ended. Main thread only.
class UpdatesRun {
 public:
  // `version` is the running program's; `quit` runs the program's quit path.
  UpdatesRun(ConnectionStorage& storage, settings::Settings& settings, const base::Clock& clock,
             const base::ProgramVersion& version, base::RunMode mode, std::function<void()> quit);
  ~UpdatesRun();
  UpdatesRun(const UpdatesRun&) = delete;
  UpdatesRun& operator=(const UpdatesRun&) = delete;

  connections::TrafficLog& trafficLog() { return log_; }
  // The versions, feed and key the updater works with.
  const UpdateBuildSettings& build() const { return build_; }
  UpdatesModel& model() { return model_; }
  // None under a test host.
  Updater* updater() { return updater_.get(); }
  // The updater's windows; the program's own attach to it once the run is made.
  UpdateWindowsSlot& windows() { return windows_; }

  // The user chose to install the downloaded update now: the program quits, and the new version
  // starts once it has ended (the engine's answer to "Install and restart").
  void installAndQuit();
  // The quit stopped short (the user kept Velmora open): a later quit installs the update without
  // starting anything after it, as any quit does.
  void quitCancelled() { installNow_ = false; }
  bool installsAndRestarts() const { return installNow_; }
  // The program quits: a downloaded update goes in place.
  void quitting();
  // After the quit: the program of the version just put in place, when the user asked to install
  // it now; none otherwise.
  const std::optional<std::filesystem::path>& programToStart() const { return programToStart_; }

 private:
  UpdateBuildSettings build_;
  connections::TrafficLog log_;
  UpdatesModel model_;
  SettingsFilePreferences preferences_;
  UpdateWindowsSlot windows_;
  std::unique_ptr<Updater> updater_;
  InstallPlace place_;
  std::function<void()> quit_;
  bool installNow_ = false;
  std::optional<std::filesystem::path> programToStart_;
};

}  // namespace velmora::updates
