#pragma once

#include "shell/updates/engine/UpdateUserDriver.hpp"

namespace velmora::updates {

// The update engine's windows while the program has none of its own: it shows nothing and
// answers "later" to every question, so an update is only ever installed at quit, and only when
// the user left automatic installation on.
class QuietUserDriver final : public UpdateUserDriver {
 public:
  void showChecking(std::function<void()>) override {}
  void showUpdateFound(const UpdateItem&, std::function<void(UpdateChoice)> reply) override {
    reply(UpdateChoice::later);
  }
  void showDownloadStarted(const UpdateItem&, std::function<void()>) override {}
  void showDownloadProgress(std::uint64_t, std::uint64_t) override {}
  void showUnpacking() override {}
  void showReadyToInstall(const UpdateItem&, std::function<void(UpdateChoice)> reply) override {
    reply(UpdateChoice::later);
  }
  void showInUseAlready(const UpdateItem&, std::function<void(UpdateChoice)> reply) override {
    reply(UpdateChoice::later);
  }
  void showUpToDate() override {}
  void showUpdateError(const UpdateError&) override {}
  void dismiss() override {}
};

}  // namespace velmora::updates
