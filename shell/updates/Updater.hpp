#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/base/Clock.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/connections/TrafficLog.hpp"
#include "shell/updates/UpdateRecorder.hpp"
#include "shell/updates/UpdatesActions.hpp"
#include "shell/updates/UpdatesModel.hpp"
#include "shell/updates/engine/InstallPlace.hpp"
#include "shell/updates/engine/UpdateFramework.hpp"
#include "shell/updates/engine/UpdateFrameworkDelegate.hpp"

namespace velmora::updates {

// The version text of an offered update: its display version, with the build version in
// parentheses when the display version is the running one; the build version alone when the
// display version is not one to show (isShowableVersion).
std::string shownVersionOf(const UpdateItem& item, const std::string& runningVersion);

// The program's side of the update engine: starts it, turns its reports into the updates model's
// state, records each check and download in the traffic log, and carries out the settings' three
// actions. One per run, made at launch unless a test host runs the program. Main thread only.
class Updater final : public UpdatesActions, public UpdateFrameworkDelegate {
 public:
  // Makes the engine, with the updater as the engine's delegate.
  using FrameworkMaker = std::function<std::unique_ptr<UpdateFramework>(UpdateFrameworkDelegate&)>;

  Updater(connections::TrafficLog& log, UpdatesModel& model, InstallPlace place, FrameworkMaker makeFramework,
          const base::Clock& clock);
  ~Updater() override;
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  void start();
  // Copies whether a check can start and the two automatic settings into the model.
  void refreshSettings();
  // The program quits: a waiting update goes in place. Answers whether it did.
  bool quitting();

  // UpdatesActions
  void checkForUpdates() override;
  void setChecksAutomatically(bool on) override;
  void setDownloadsAutomatically(bool on) override;

  // UpdateFrameworkDelegate
  void mayCheck() override;
  void feedLoaded() override;
  void foundUpdate(const UpdateItem& item) override;
  void noUpdate() override;
  void willDownload(const UpdateItem& item, const std::string& address) override;
  void downloaded(const UpdateItem& item) override;
  void downloadFailed(const UpdateItem& item, const UpdateError& error) override;
  void downloadCancelled(const UpdateItem& item) override;
  bool willInstallOnQuit(const UpdateItem& item) override;
  void userChoice(UpdateChoice choice, const UpdateItem& item, UpdateStage stage) override;
  void cycleFinished(const UpdateError* error) override;

  // shownVersionOf for the running version.
  std::string shownVersion(const UpdateItem& item) const;
  bool updateWaiting() const { return updateWaiting_; }
  const std::optional<std::string>& foundVersion() const { return foundVersion_; }
  const UpdateRecorder& recorder() const { return recorder_; }

 private:
  UpdateFramework& framework();
  bool cannotUpdateItself() const { return place_.status != InstallPlace::Status::installed; }

  UpdatesModel& model_;
  UpdateRecorder recorder_;
  InstallPlace place_;
  FrameworkMaker makeFramework_;
  const base::Clock& clock_;
  std::unique_ptr<UpdateFramework> framework_;
  std::optional<base::Tracker> canCheckObservation_;
  bool updateWaiting_ = false;
  std::optional<std::string> foundVersion_;
  // What the card showed before the check under way; a check the user stops goes back to it.
  UpdatesActivity beforeCheck_ = UpdatesActivity::idle();
  base::Lifetime lifetime_;
};

}  // namespace velmora::updates
