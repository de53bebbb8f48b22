#pragma once

namespace velmora::window {
class BrowserWindowController;
}
namespace velmora::run {
struct Run;
}

namespace velmora::memory {

// Makes the window's memory state (its tabs as rest-offer candidates, its share of each sample, the
// rests it carries out) and lists it among the run's windows.
void attachToWindow(window::BrowserWindowController& window, run::Run& run);

}  // namespace velmora::memory
