#pragma once

namespace velmora::window {
class BrowserWindowController;
}
namespace velmora::run {
struct Run;
}

namespace velmora::history {

// Gives the window the history pages of its tabs and its "Show history" and "Clear history…"
// commands, over the run's history.
void attachToWindow(window::BrowserWindowController& window, run::Run& run);

}  // namespace velmora::history
