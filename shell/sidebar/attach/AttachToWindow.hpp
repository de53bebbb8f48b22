#pragma once

namespace velmora::window {
class BrowserWindowController;
}
namespace velmora::run {
struct Run;
}

namespace velmora::sidebar {

// Shows the run's pinned tabs in the window's sidebar and lists the window's pinned section among
// the run's windows, so that a pin in one window shows in every window.
void attachToWindow(window::BrowserWindowController& window, run::Run& run);

}  // namespace velmora::sidebar
