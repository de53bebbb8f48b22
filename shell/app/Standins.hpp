#pragma once

namespace velmora::app {

// The subsystems the launch reaches that this build does not have yet: first-run setup. Each says
// once, at launch, that it does nothing, so no log reader takes its silence for work done.
class Standins {
 public:
  static void startSetupIfDue();
};

}  // namespace velmora::app
