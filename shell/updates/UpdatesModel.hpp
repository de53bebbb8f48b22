#pragma once

#include <memory>
#include <optional>
#include <string>

#include "shell/base/Clock.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/base/Observable.hpp"
#include "shell/history/HistoryDayNamer.hpp"
#include "shell/storage/StorageTime.hpp"
#include "shell/updates/UpdatesActions.hpp"
#include "shell/updates/UpdatesActivity.hpp"

namespace velmora::updates {

// The state of updating that the settings show: the running version, what the updater is doing,
// when it last checked, its two automatic settings and whether a check can start now; and the
// status sentence of the Updates card. One per run; only the updater writes into it. Main thread.
class UpdatesModel {
 public:
  using Activity = UpdatesActivity;

  UpdatesModel(std::string version, const base::Clock& clock, history::HistoryCalendar calendar);
  UpdatesModel(const UpdatesModel&) = delete;
  UpdatesModel& operator=(const UpdatesModel&) = delete;

  // The running version as the user reads it; may be empty.
  const std::string& version() const { return version_; }

  const base::Observable<Activity>& activity() const { return activity_; }
  const base::Observable<std::optional<StorageDate>>& lastCheck() const { return lastCheck_; }
  const base::Observable<bool>& checksAutomatically() const { return checksAutomatically_; }
  const base::Observable<bool>& downloadsAutomatically() const { return downloadsAutomatically_; }
  const base::Observable<bool>& canCheck() const { return canCheck_; }

  // Each setter tells observers only when the value changes.
  void setActivity(Activity value) { activity_.set(std::move(value)); }
  void setLastCheck(std::optional<StorageDate> value) { lastCheck_.set(value); }
  void setChecksAutomatically(bool value) { checksAutomatically_.set(value); }
  void setDownloadsAutomatically(bool value) { downloadsAutomatically_.set(value); }
  void setCanCheck(bool value) { canCheck_.set(value); }

  // The updater, while it exists.
  UpdatesActions* actions() const { return alive_.expired() ? nullptr : actions_; }
  void setActions(UpdatesActions& actions, const base::Lifetime& lifetime) {
    actions_ = &actions;
    alive_ = lifetime.token();
  }

  // Whether this build updates itself at all: a build without an update key never does, and its
  // switches are dimmed. Registers the running tracker for what it reads.
  bool updatesItself() const { return activity_.get().is != Activity::Case::unavailable; }
  // What the automatic-check and automatic-install switches show: a build that doesn't update
  // itself neither checks nor installs, whatever the stored choices say, so both show off. Registers
  // the running tracker for what it reads.
  bool checksShownOn() const { return updatesItself() && checksAutomatically_.get(); }
  bool installsShownOn() const { return updatesItself() && downloadsAutomatically_.get(); }
  // The status sentence of the card; registers the running tracker for what it reads.
  std::string statusLine() const;
  // " Checked last " with the day and time of the last check and "."; empty without one.
  std::string lastCheckSuffix() const;
  // "today at 9:41 AM", "yesterday at …", or "on Tuesday, June 8 at …".
  std::string dayAndTime(StorageDate date) const;

 private:
  std::string version_;
  base::Observable<Activity> activity_{Activity::idle()};
  base::Observable<std::optional<StorageDate>> lastCheck_;
  base::Observable<bool> checksAutomatically_{true};
  base::Observable<bool> downloadsAutomatically_{true};
  base::Observable<bool> canCheck_{false};
  UpdatesActions* actions_ = nullptr;
  std::weak_ptr<const void> alive_;
  const base::Clock& clock_;
  history::HistoryCalendar calendar_;
  std::shared_ptr<const icu::DateFormat> timeFormatter_;
  history::HistoryDayNamer dayNamer_;
};

}  // namespace velmora::updates
