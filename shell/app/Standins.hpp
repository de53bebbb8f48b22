#pragma once

namespace velmora::app {

// The subsystems the launch reaches that this build does not have yet: first-run setup, software
// updates. Each says once, at launch, that
// it does nothing, so no log reader takes its silence for work done.
class Standins {
 public:
  // Updates, at the point of the launch that would start them.
  static void startUpdates();
  static void startSetupIfDue();
};

}  // namespace velmora::app
