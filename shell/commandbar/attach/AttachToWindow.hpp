#pragma once

#include <giomm/actionmap.h>

namespace velmora::window {
class BrowserWindowController;
}
namespace velmora::run {
struct Run;
}

namespace velmora::commandbar {

// Gives the window its command bar over the run's history, settings and windows, speaking through
// the window, and lists it as the window's command bar among the run's windows.
void attachToWindow(window::BrowserWindowController& window, run::Run& run, Gio::ActionMap& application);

}  // namespace velmora::commandbar
