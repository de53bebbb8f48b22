#pragma once

#include <cstdint>
#include <functional>

#include "shell/updates/engine/UpdateChoice.hpp"
#include "shell/updates/engine/UpdateError.hpp"
#include "shell/updates/engine/UpdateItem.hpp"

namespace velmora::updates {

// The update engine's own windows. The engine calls these only for cycles that may show windows:
// every check the user asked for, automatic checks that find an update while automatic
// installation is off, and an automatic download once the user asks for a check while it runs
// (from its progress on). Once a window shows, every ending of the cycle ends with one: the outcome,
// a failure's alert, or `dismiss`. Each `reply` is called once, on the main thread.
class UpdateUserDriver {
 public:
  virtual ~UpdateUserDriver() = default;

  // A check the user asked for is loading the feed; `cancel` stops it. The next window the engine
  // shows takes its place.
  virtual void showChecking(std::function<void()> cancel) = 0;
  // "A new version is available": install, later, or skip this version.
  virtual void showUpdateFound(const UpdateItem& item, std::function<void(UpdateChoice)> reply) = 0;
  // The download runs; `cancel` stops it.
  virtual void showDownloadStarted(const UpdateItem& item, std::function<void()> cancel) = 0;
  virtual void showDownloadProgress(std::uint64_t received, std::uint64_t expected) = 0;
  // The archive is checked and being unpacked.
  virtual void showUnpacking() = 0;
  // Ready: `install` quits now and starts the new version, `later` installs it at the next quit.
  virtual void showReadyToInstall(const UpdateItem& item, std::function<void(UpdateChoice)> reply) = 0;
  // Another program of this installation has already put the update's version in use (or a newer
  // one, which `item` then names): it starts at the next start. `install` quits now so that it
  // starts, `later` leaves it for the next start.
  virtual void showInUseAlready(const UpdateItem& item, std::function<void(UpdateChoice)> reply) = 0;
  // A check the user asked for found nothing newer.
  virtual void showUpToDate() = 0;
  // A cycle the user started failed.
  virtual void showUpdateError(const UpdateError& error) = 0;
  // Closes whatever the driver shows.
  virtual void dismiss() = 0;
};

}  // namespace velmora::updates
