#pragma once

#include "shell/run/Run.hpp"
#include "shell/window/BrowserWindowController.hpp"

namespace velmora::memory {

// Makes the window's memory state (its tabs as rest-offer candidates, its share of each sample, the
// rests it carries out) and lists it among the run's windows.
void attachToWindow(window::BrowserWindowController& window, run::Run& run);

}  // namespace velmora::memory
