#pragma once

#include <string>

#include "shell/updates/engine/UpdateChoice.hpp"
#include "shell/updates/engine/UpdateError.hpp"
#include "shell/updates/engine/UpdateItem.hpp"

namespace velmora::updates {

// What the update engine reports to the program, in the order a cycle goes through them. Every
// report arrives on the main thread.
class UpdateFrameworkDelegate {
 public:
  virtual ~UpdateFrameworkDelegate() = default;

  // A check is about to run; it always may.
  virtual void mayCheck() = 0;
  virtual void feedLoaded() = 0;
  virtual void foundUpdate(const UpdateItem& item) = 0;
  virtual void noUpdate() = 0;
  virtual void willDownload(const UpdateItem& item, const std::string& address) = 0;
  // The archive arrived whole and its length and signature hold.
  virtual void downloaded(const UpdateItem& item) = 0;
  virtual void downloadFailed(const UpdateItem& item, const UpdateError& error) = 0;
  virtual void downloadCancelled(const UpdateItem& item) = 0;
  // The update is unpacked and goes in place at quit. Answers whether the program installs it
  // itself instead; the engine installs it when the answer is false.
  virtual bool willInstallOnQuit(const UpdateItem& item) = 0;
  virtual void userChoice(UpdateChoice choice, const UpdateItem& item, UpdateStage stage) = 0;
  // The cycle ended, with the error that ended it.
  virtual void cycleFinished(const UpdateError* error) = 0;
};

}  // namespace velmora::updates
