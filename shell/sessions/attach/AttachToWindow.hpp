#pragma once

namespace velmora::window {
class BrowserWindowController;
}
namespace velmora::run {
struct Run;
}

namespace velmora::sessions {

// Makes the window's part of the session (its model and its kept size and showing), lists it among
// the run's windows and tells the session keeper that it opened and, when the user closes it, that
// it closes.
void attachToWindow(window::BrowserWindowController& window, run::Run& run);

}  // namespace velmora::sessions
