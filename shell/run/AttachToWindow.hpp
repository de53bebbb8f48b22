#pragma once

namespace velmora::window {
class BrowserWindowController;
}

namespace velmora::run {

struct Run;

// What every browser window takes of the run itself, before the features attach: the sites' zoom
// levels followed from any window, the remembered camera and microphone answers, the window coming
// to the front of the run's windows when the user goes to it, and whether content blocking is ready.
// The window must be in `run.windows` already.
void attachToWindow(window::BrowserWindowController& window, Run& run);

}  // namespace velmora::run
