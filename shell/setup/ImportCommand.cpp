/*
 * Returns false and touches nothing unless the setup is closed; otherwise returns true once the
 * import is spawned, without waiting for its result.
 */
#include "shell/setup/ImportCommand.hpp"

namespace velmora::setup {

bool startImport(SetupModel& model, Browser browser, const std::function<void()>& bringWindowForward) {
  if (!is<state::Closed>(model.state())) return false;
  bringWindowForward();
  base::spawn(model.show(browser, Pass::later), model.lifetime());
  return true;
}

}  // namespace velmora::setup
