#include "shell/updates/UpdatesRun.hpp"

#include <utility>

#include "shell/interface/CoreOperations.hpp"
#include "shell/updates/QuietUserDriver.hpp"
#include "shell/updates/engine/UpdateEngine.hpp"

namespace velmora::updates {

UpdatesRun::UpdatesRun(ConnectionStorage& storage, settings::Settings& settings, const base::Clock& clock,
                       base::RunMode mode, std::function<void()> quit)
    : log_(storage, core::connectionInventory(), {}, connections::LogContents::real, clock),
      model_(UpdateBuildSettings::fromBuild().displayVersion, clock, history::HistoryCalendar::current()),
      preferences_(settings),
      driver_(std::make_unique<QuietUserDriver>()) {
  if (mode == base::RunMode::testHost) return;
  const InstallPlace place = InstallPlace::ofRunningProgram();
  updater_ = std::make_unique<Updater>(
      log_, model_, place,
      [this, place, &clock, quit = std::move(quit)](UpdateFrameworkDelegate& delegate) {
        return std::make_unique<UpdateEngine>(UpdateEngine::Setup{.build = UpdateBuildSettings::fromBuild(),
                                                                  .place = place,
                                                                  .preferences = preferences_,
                                                                  .driver = *driver_,
                                                                  .delegate = delegate,
                                                                  .clock = clock,
                                                                  .quit = quit});
      },
      clock);
  updater_->start();
}

UpdatesRun::~UpdatesRun() = default;

void UpdatesRun::quitting() {
  if (updater_) updater_->quitting();
}

}  // namespace velmora::updates
