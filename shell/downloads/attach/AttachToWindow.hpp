#pragma once

#include "shell/run/Run.hpp"
#include "shell/window/BrowserWindowController.hpp"

namespace velmora::downloads {

// Shows the run's downloads in the window: the sidebar's Downloads row, the downloads panel and the
// window's Downloads command.
void attachToWindow(window::BrowserWindowController& window, run::Run& run);

}  // namespace velmora::downloads
