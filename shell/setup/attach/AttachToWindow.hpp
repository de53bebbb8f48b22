#pragma once

namespace velmora::window {
class BrowserWindowController;
}
namespace velmora::run {
struct Run;
}

namespace velmora::setup {

// Gives the window its setup card host (empty until the setup shows over this window) and tells
// the setup when the window closes.
void attachToWindow(window::BrowserWindowController& window, run::Run& run);

}  // namespace velmora::setup
