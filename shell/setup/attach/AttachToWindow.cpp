/*
 * Ties a SetupWindow to one browser window, which keeps it while the run registers its address, so
 * window lookups can find it.
 */
#include "shell/setup/attach/AttachToWindow.hpp"

#include "shell/run/Run.hpp"
#include "shell/setup/SetupModel.hpp"
#include "shell/setup/attach/SetupWindow.hpp"
#include "shell/window/BrowserWindowController.hpp"

namespace velmora::setup {

void attachToWindow(window::BrowserWindowController& window, run::Run& run) {
  auto& side = window.keep(std::make_unique<SetupWindow>(window));
  run.windows.setFace<SetupWindow>(window, &side);
  window.whenClosing([&run, &window] {
    // The setup pointer can be empty when a window closes, so it is tested first.
    if (run.setup) run.setup->windowClosing(window.model());
  });
}

}  // namespace velmora::setup
