#pragma once

namespace velmora::window {
class BrowserWindowController;
}
namespace velmora::run {
struct Run;
}

namespace velmora::downloads {

// Shows the run's downloads in the window: the sidebar's Downloads row, the downloads panel and the
// window's Downloads command.
void attachToWindow(window::BrowserWindowController& window, run::Run& run);

}  // namespace velmora::downloads
