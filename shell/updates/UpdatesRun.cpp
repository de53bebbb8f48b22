/*
 * Ties a run's storage, settings and clock to the log, model and preferences the updater works on,
 * then starts it. The engine's quit callback leads to installAndQuit, which notes the wish and
 * quits; quitting then has the updater put the update in place and, if the wish still stands,
 * names the program to start.
 */
#include "shell/updates/UpdatesRun.hpp"

#include <utility>

#include "shell/interface/CoreOperations.hpp"
#include "shell/updates/engine/UpdateEngine.hpp"

namespace velmora::updates {

UpdatesRun::UpdatesRun(ConnectionStorage& storage, settings::Settings& settings, const base::Clock& clock,
                       const base::ProgramVersion& version, base::RunMode mode, std::function<void()> quit)
    : build_(UpdateBuildSettings::fromBuild(version)),
      log_(storage, core::connectionInventory(), {}, connections::LogContents::real, clock),
      model_(build_.displayVersion, clock, history::HistoryCalendar::current()),
      preferences_(settings),
      quit_(std::move(quit)) {
  // The log and the model exist under a test host too; updater_ stays null, which quitting()
  // checks for.
  if (mode == base::RunMode::testHost) return;
  place_ = InstallPlace::ofRunningProgram();
  const InstallPlace place = place_;
  updater_ = std::make_unique<Updater>(
      log_, model_, place,
      [this, place, &clock](UpdateFrameworkDelegate& delegate) {
        return std::make_unique<UpdateEngine>(UpdateEngine::Setup{.build = build_,
                                                                  .place = place,
                                                                  .preferences = preferences_,
                                                                  .driver = windows_,
                                                                  .delegate = delegate,
                                                                  .clock = clock,
                                                                  .quit = [this] { installAndQuit(); }});
      },
      clock);
  updater_->start();
}

UpdatesRun::~UpdatesRun() = default;

void UpdatesRun::installAndQuit() {
  // Set before quit_ runs, because quitting() reads it on the way out.
  installNow_ = true;
  quit_();
}

void UpdatesRun::quitting() {
  // The updater is asked before the flag is read, so a plain quit installs as well and only leaves
  // out the start.
  if (!updater_ || !updater_->quitting() || !installNow_) return;
  programToStart_ = place_.root / currentLink / programInVersion;
}

}  // namespace velmora::updates
