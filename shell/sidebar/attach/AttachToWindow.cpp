/*
 * Gives a window's pinned section the run's current pinned list, then registers that section as
 * the window's PinnedWindow face in the run's windows.
 */
#include "shell/sidebar/attach/AttachToWindow.hpp"

#include "shell/run/Run.hpp"
#include "shell/sidebar/PinnedTabs.hpp"
#include "shell/window/BrowserWindowController.hpp"

namespace velmora::sidebar {

void attachToWindow(window::BrowserWindowController& window, run::Run& run) {
  PinnedWindow& pins = window.browser().pinnedWindow();
  pins.syncPinned(run.pinnedTabs->list());
  run.windows.setFace<PinnedWindow>(window, &pins);
}

}  // namespace velmora::sidebar
