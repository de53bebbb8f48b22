#pragma once

#include "shell/updates/engine/UpdateFrameworkDelegate.hpp"

namespace velmora::updates::testing {

// A second running program of the same installation, as far as the update engine goes: its engine
// reports to no one. A test overrides what it wants to follow.
class QuietDelegate : public UpdateFrameworkDelegate {
 public:
  void mayCheck() override {}
  void feedLoaded() override {}
  void foundUpdate(const UpdateItem&) override {}
  void noUpdate() override {}
  void willDownload(const UpdateItem&, const std::string&) override {}
  void downloaded(const UpdateItem&) override {}
  void downloadFailed(const UpdateItem&, const UpdateError&) override {}
  void downloadCancelled(const UpdateItem&) override {}
  bool willInstallOnQuit(const UpdateItem&) override { return false; }
  void userChoice(UpdateChoice, const UpdateItem&, UpdateStage) override {}
  void cycleFinished(const UpdateError*) override {}
};

}  // namespace velmora::updates::testing
