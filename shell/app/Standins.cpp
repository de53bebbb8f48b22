#include "shell/app/Standins.hpp"

#include "shell/base/Log.hpp"

namespace velmora::app {

void Standins::startUpdates() { log::updates.notice("updates are not built yet: nothing is checked"); }

void Standins::startSetupIfDue() { log::setup.notice("the first-run setup is not built yet: it does not run"); }

}  // namespace velmora::app
