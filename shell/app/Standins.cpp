/*
 * Writes one notice to the setup log and starts nothing.
 */
#include "shell/app/Standins.hpp"

#include "shell/base/Log.hpp"

namespace velmora::app {

void Standins::startSetupIfDue() { log::setup.notice("the first-run setup is not built yet: it does not run"); }

}  // namespace velmora::app
