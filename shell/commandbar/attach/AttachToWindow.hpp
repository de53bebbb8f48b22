#pragma once

#include "shell/run/Run.hpp"
#include "shell/window/BrowserWindowController.hpp"

namespace velmora::commandbar {

// Gives the window its command bar over the run's history, settings and windows, speaking through
// the window, and lists it as the window's command bar among the run's windows.
void attachToWindow(window::BrowserWindowController& window, run::Run& run, Gio::ActionMap& application);

}  // namespace velmora::commandbar
