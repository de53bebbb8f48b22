#pragma once

#include <giomm/actionmap.h>

namespace velmora::window {
class BrowserWindowController;
}
namespace velmora::run {
struct Run;
}

namespace velmora::app {

// Attaches the run and every feature to a new browser window, in launch order: each feature's own
// attach function does its part. The window must be in the run's open windows already.
void attachFeatures(window::BrowserWindowController& window, run::Run& run, Gio::ActionMap& application);

}  // namespace velmora::app
