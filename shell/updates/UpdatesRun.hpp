#pragma once

#include <functional>
#include <memory>

#include "shell/base/Clock.hpp"
#include "shell/base/RunMode.hpp"
#include "shell/connections/TrafficLog.hpp"
#include "shell/settings/Settings.hpp"
#include "shell/storage/ConnectionStorage.hpp"
#include "shell/updates/Updater.hpp"
#include "shell/updates/UpdatesModel.hpp"
#include "shell/updates/engine/SettingsFilePreferences.hpp"
#include "shell/updates/engine/UpdateUserDriver.hpp"

namespace velmora::updates {

// The run's traffic log, updates model and updater, made at launch right after the storage
// gateway: the updater is made and started only when no test host runs the program. At quit a
// downloaded update goes in place. Main thread only.
class UpdatesRun {
 public:
  UpdatesRun(ConnectionStorage& storage, settings::Settings& settings, const base::Clock& clock, base::RunMode mode,
             std::function<void()> quit);
  ~UpdatesRun();
  UpdatesRun(const UpdatesRun&) = delete;
  UpdatesRun& operator=(const UpdatesRun&) = delete;

  connections::TrafficLog& trafficLog() { return log_; }
  UpdatesModel& model() { return model_; }
  // None under a test host.
  Updater* updater() { return updater_.get(); }

  // The program quits: a downloaded update goes in place.
  void quitting();

 private:
  connections::TrafficLog log_;
  UpdatesModel model_;
  SettingsFilePreferences preferences_;
  std::unique_ptr<UpdateUserDriver> driver_;
  std::unique_ptr<Updater> updater_;
};

}  // namespace velmora::updates
