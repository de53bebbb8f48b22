#pragma once

namespace velmora::updates {

// What the settings and the application menu ask of the updater.
class UpdatesActions {
 public:
  virtual ~UpdatesActions() = default;
  // A check the user asked for; the updater's own windows show its outcome.
  virtual void checkForUpdates() = 0;
  virtual void setChecksAutomatically(bool on) = 0;
  virtual void setDownloadsAutomatically(bool on) = 0;
};

}  // namespace velmora::updates
