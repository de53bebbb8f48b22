#pragma once

#include <string>

#include "shell/base/Task.hpp"

namespace velmora::browser {
class BrowserModel;
}

namespace velmora::nests {

// An open browser window as the Nest list tells it about changes.
class NestWindow {
 public:
  // The window's model; its `nestID` is the Nest the window shows.
  virtual const browser::BrowserModel& model() const = 0;
  // A Nest's login group changed: the window rebuilds that Nest's pages in the Nest's current
  // website data store and returns when it has done so. The task must not reach the window once
  // the window is gone.
  virtual base::Task<void> reloadNestTabs(std::string nestID) = 0;
  // The window drops the deleted Nest's list and tabs, showing `next` when it showed the deleted one.
  virtual void nestDeleted(const std::string& deleted, const std::string& next) = 0;

 protected:
  ~NestWindow() = default;
};

}  // namespace velmora::nests
