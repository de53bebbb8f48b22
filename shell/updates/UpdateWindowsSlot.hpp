#pragma once

#include <memory>

#include "shell/updates/QuietUserDriver.hpp"
#include "shell/updates/engine/UpdateUserDriver.hpp"

namespace velmora::updates {

// The update engine's windows as the run holds them. The engine starts with the run, before the
// program's windows attach; until they do, nothing shows and every question is answered "later".
// Main thread only.
class UpdateWindowsSlot final : public UpdateUserDriver {
 public:
  // From now on the engine's windows are these.
  void attach(std::unique_ptr<UpdateUserDriver> windows) { windows_ = std::move(windows); }
  UpdateUserDriver* windows() const { return windows_.get(); }

  void showChecking(std::function<void()> cancel) override { shown().showChecking(std::move(cancel)); }
  void showUpdateFound(const UpdateItem& item, std::function<void(UpdateChoice)> reply) override {
    shown().showUpdateFound(item, std::move(reply));
  }
  void showDownloadStarted(const UpdateItem& item, std::function<void()> cancel) override {
    shown().showDownloadStarted(item, std::move(cancel));
  }
  void showDownloadProgress(std::uint64_t received, std::uint64_t expected) override {
    shown().showDownloadProgress(received, expected);
  }
  void showUnpacking() override { shown().showUnpacking(); }
  void showReadyToInstall(const UpdateItem& item, std::function<void(UpdateChoice)> reply) override {
    shown().showReadyToInstall(item, std::move(reply));
  }
  void showInUseAlready(const UpdateItem& item, std::function<void(UpdateChoice)> reply) override {
    shown().showInUseAlready(item, std::move(reply));
  }
  void showUpToDate() override { shown().showUpToDate(); }
  void showUpdateError(const UpdateError& error) override { shown().showUpdateError(error); }
  void dismiss() override { shown().dismiss(); }

 private:
  UpdateUserDriver& shown() { return windows_ ? *windows_ : quiet_; }

  QuietUserDriver quiet_;
  std::unique_ptr<UpdateUserDriver> windows_;
};

}  // namespace velmora::updates
