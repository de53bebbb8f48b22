#pragma once

#include "shell/base/Task.hpp"

namespace velmora::setup {

// What the setup needs of the application's default-browser state.
class SetupDefaultBrowser {
 public:
  virtual ~SetupDefaultBrowser() = default;
  // The program is the desktop's web browser. Observable.
  virtual bool isDefault() const = 0;
  // A make-default request is under way.
  virtual bool isAsking() const = 0;
  // Asks the desktop (through GIO, in process) to make the program the default; the outcome shows
  // in `isDefault` afterwards.
  virtual base::Task<void> makeDefault() = 0;
};

}  // namespace velmora::setup
