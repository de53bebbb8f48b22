#pragma once

namespace velmora::window {
class BrowserWindowController;
}
namespace velmora::run {
struct Run;
}

namespace velmora::nests {

// Gives the window its side of the run's Nests (the switcher, the Nest panels and the Nest actions)
// and lists it as the window's Nest side among the run's windows. The window's move menus and its
// "Move to Nest" validation read the Nest list.
void attachToWindow(window::BrowserWindowController& window, run::Run& run);

}  // namespace velmora::nests
