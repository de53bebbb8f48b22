#include "shell/sidebar/attach/AttachToWindow.hpp"

namespace velmora::sidebar {

void attachToWindow(window::BrowserWindowController& window, run::Run& run) {
  PinnedWindow& pins = window.browser().pinnedWindow();
  pins.syncPinned(run.pinnedTabs->list());
  run.windows.setFace<PinnedWindow>(window, &pins);
}

}  // namespace velmora::sidebar
